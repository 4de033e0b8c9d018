/*
 * Loads, edits and saves the JSON file of named settings, and decides where it lies. Reading goes
 * from read_profiles, which limits the size, to parse_profiles, which splits the document into
 * profiles, a default name and the remaining members; a single profile is decoded only when asked
 * for. Saving goes the other way through format_profiles and write_profiles. The caller must hand
 * the remaining members back when saving, or they are lost from the file.
 */
#include "app/core/profiles.h"

#include "base/file_error.h"
#include "base/resources.h"
#include "formats/device_write.h"
#include "recognition/text_scan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <stdexcept>

namespace velamira {

using nlohmann::ordered_json;

namespace {

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// Names are compared exactly, so a stored name must come back byte for byte:
// QString::fromUtf8 would drop a U+FEFF at the start as a byte-order mark.
QString from_utf8(const std::string &s)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(s.data(), qsizetype(s.size())));
}

ProfilesFile unreadable(const QString &reason)
{
    ProfilesFile file;
    file.state = ProfilesState::unreadable;
    file.reason = reason;
    return file;
}

} // namespace

// Members that are not objects are not offered as names, yet they stay in the JSON and are written
// back with it.
QStringList ProfilesFile::names() const
{
    QStringList out;
    for (const auto &[name, value] : profiles.items())
        if (value.is_object())
            out << from_utf8(name);
    return out;
}

bool ProfilesFile::has(const QString &name) const
{
    const auto it = profiles.find(utf8(name));
    return it != profiles.end() && it->is_object();
}

std::optional<Profile> ProfilesFile::profile(const QString &name) const
{
    const auto it = profiles.find(utf8(name));
    if (it == profiles.end())
        return std::nullopt;
    return profile_from_json(*it);
}

void ProfilesFile::put(const QString &name, const Profile &profile)
{
    // operator[] keeps an existing member in its place and appends a new one.
    profiles[utf8(name)] = profile_to_json(profile);
}

// Each key is read by itself: one that is missing or of the wrong type leaves that field at its
// default and does not spoil the others. Only a value that is no object gives nothing.
std::optional<Profile> profile_from_json(const ordered_json &value)
{
    if (!value.is_object())
        return std::nullopt;
    Profile p;
    if (const auto it = value.find("direction"); it != value.end() && it->is_string()) {
        const std::string direction = it->get<std::string>();
        if (direction == "wgs2st")
            p.direction = Direction::wgs2st;
        else if (direction == "st2wgs")
            p.direction = Direction::st2wgs;
    }
    if (const auto it = value.find("use_transdat"); it != value.end() && it->is_boolean())
        p.use_transdat = it->get<bool>();
    // A string that names no known order counts as east_north.
    if (const auto it = value.find("ordine_stereo70"); it != value.end() && it->is_string())
        p.stereo_order =
            axis_order_from_name(it->get<std::string>()).value_or(AxisOrder::east_north);
    if (const auto it = value.find("tema"); it != value.end() && it->is_string()) {
        p.tema = from_utf8(it->get<std::string>());
        // Only these two lowercase spellings are changed; any other theme name is kept as stored.
        if (p.tema == QLatin1String("dark"))
            p.tema = QStringLiteral("Dark");
        else if (p.tema == QLatin1String("light"))
            p.tema = QStringLiteral("Light");
    }
    return p;
}

ordered_json profile_to_json(const Profile &profile)
{
    ordered_json out = ordered_json::object();
    out["direction"] = profile.direction == Direction::wgs2st ? "wgs2st" : "st2wgs";
    out["use_transdat"] = profile.use_transdat;
    out["tema"] = utf8(profile.tema);
    // The key is written only for an order other than east_north, so a profile with that order has
    // just the three keys above.
    if (profile.stereo_order != AxisOrder::east_north)
        out["ordine_stereo70"] = axis_order_name(profile.stereo_order);
    return out;
}

ProfilesFile parse_profiles(const QByteArray &bytes)
{
    ordered_json doc;
    try {
        // The parser itself does not recurse, but dumping and comparing do:
        // refuse deep nesting while parsing.
        const ordered_json::parser_callback_t limit_depth =
            [](int depth, ordered_json::parse_event_t, ordered_json &) {
                // This exception is no parse_error, so it passes the first handler below and
                // reaches the second, which shows its text as the reason. The parse_error handler
                // has to come first, since that type is a std::exception too.
                if (depth > MAX_PROFILES_DEPTH)
                    throw std::runtime_error("JSON imbricat prea adânc");
                return true;
            };
        doc = ordered_json::parse(bytes.constBegin(), bytes.constEnd(), limit_depth);
    } catch (const nlohmann::json::parse_error &e) {
        // The parser's own text is English and technical.
        return unreadable(QStringLiteral("conținutul nu este JSON valid (octetul %1)").arg(e.byte));
    } catch (const std::exception &e) {
        return unreadable(QString::fromUtf8(e.what()));
    }
    if (!doc.is_object())
        return unreadable(QStringLiteral("conținutul nu este un obiect JSON"));
    ProfilesFile file;
    file.state = ProfilesState::ok;
    if (const auto it = doc.find("profiles"); it != doc.end()) {
        if (!it->is_object())
            return unreadable(QStringLiteral("„profiles” nu este un obiect JSON"));
        // Moving leaves the member in doc without its value; the loop below skips this key, so the
        // emptied value is not used.
        file.profiles = std::move(*it);
    }
    if (const auto it = doc.find("default"); it != doc.end() && it->is_string()) {
        const QString name = from_utf8(it->get<std::string>());
        // An empty name means no default. format_profiles writes "" in that case, and reading it
        // back gives no default again.
        if (!name.isEmpty())
            file.default_name = name;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "profiles" && it.key() != "default")
            file.other_members[it.key()] = std::move(it.value());
    }
    return file;
}

ProfilesFile read_profiles(const QString &path)
{
    const QFileInfo info(path);
    // A missing file is not reported as unreadable: the caller gets a ProfilesFile as it is when
    // newly made.
    if (!info.exists() || !info.isFile())
        return {};
    if (info.size() > MAX_PROFILES_FILE_BYTES)
        return unreadable(QStringLiteral("fișierul are %1 octeți, mai mult decât poate avea un "
                                         "fișier de profile")
                              .arg(info.size()));
    QFile file(path);
    // Called only after a failure, so that errorString() is asked for at that moment and not
    // before the file is opened.
    auto reason = [&] { return file_error_reason(path, FileAccess::read, file.errorString()); };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(reason());
    // The size can change between the check and the read.
    const QByteArray bytes = file.read(MAX_PROFILES_FILE_BYTES + 1);
    if (file.error() != QFileDevice::NoError)
        return unreadable(reason());
    // The read asked for one byte more than the limit: a file of exactly the limit passes, while a
    // longer one fills the extra byte and is refused instead of being parsed cut short.
    if (bytes.size() > MAX_PROFILES_FILE_BYTES)
        return unreadable(QStringLiteral("fișierul este prea mare"));
    return parse_profiles(bytes);
}

// Names are looked up exactly, so blanks left around a typed name would make it a different
// profile.
QString profile_name_from_answer(const QString &typed)
{
    return strip_blank(typed).toString();
}

QByteArray format_profiles(const ordered_json &profiles, const QString &default_name,
                           const char *line_end, const ordered_json &other_members)
{
    ordered_json doc = ordered_json::object();
    doc["profiles"] = profiles;
    doc["default"] = utf8(default_name);
    for (auto it = other_members.begin(); it != other_members.end(); ++it) {
        // Keeps a member with one of these names from overwriting the value set above.
        if (it.key() != "profiles" && it.key() != "default")
            doc[it.key()] = it.value();
    }
    QByteArray text = QByteArray::fromStdString(doc.dump(2));
    // A line break inside a JSON string is dumped as the two characters \n, so the replacement
    // touches only the breaks between lines and leaves stored values as they are.
    if (qstrcmp(line_end, "\n") != 0)
        text.replace('\n', line_end);
    return text;
}

bool write_profiles(const QString &path, const ordered_json &profiles, const QString &default_name,
                    QString *error, const ordered_json &other_members)
{
    QByteArray bytes;
    try {
#if defined(Q_OS_WIN)
        bytes = format_profiles(profiles, default_name, "\r\n", other_members);
#else
        bytes = format_profiles(profiles, default_name, "\n", other_members);
#endif
    } catch (const std::exception &e) {
        // The text is complete before any folder is made or file opened, so a failure here leaves
        // the disk as it was.
        return fail(error, QString::fromUtf8(e.what()));
    }
    const QString dir = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(dir))
        return fail(error, QStringLiteral("Nu pot crea folderul „%1”.").arg(dir));
    return write_to_path(
        path, [&](QIODevice *device, QString *e) { return write_all(device, bytes, e); }, error);
}

// An existing file beside the program wins over one in the user's folder, and the remaining rules
// matter only when neither is found.
QString choose_profiles_path(const QString &exe_dir, const QString &config_dir, bool installed)
{
    const QString beside = QDir(exe_dir).filePath(QString::fromLatin1(PROFILES_FILE_NAME));
    const QString per_user = QDir(config_dir).filePath(QString::fromLatin1(PROFILES_FILE_NAME));
    // exists() follows links and is false for one whose target is gone; the second test makes such
    // a link count as present.
    if (QFileInfo::exists(beside) || QFileInfo(beside).isSymLink())
        return beside;
    if (QFileInfo::exists(per_user))
        return per_user;
    // With no user folder known, the program's folder is used even for an installed copy.
    // Otherwise only a copy that is not installed and can write there keeps the file beside
    // itself.
    if (config_dir.isEmpty() || (!installed && QFileInfo(exe_dir).isWritable()))
        return beside;
    return per_user;
}

QString profiles_path()
{
    const QString exe_dir = _resource_dir();
    return choose_profiles_path(exe_dir,
                                QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                                is_installed_copy(exe_dir));
}

} // namespace velamira
