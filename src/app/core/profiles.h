#pragma once
// The settings profiles file: named sets of direction, TransDatRO choice and
// theme, and the name of the one applied at start-up. Reading never fails
// loudly; writing reports its failure to the caller.
#include "points/coordinate_system.h"
#include "points/direction.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace velamira {

inline constexpr const char *PROFILES_FILE_NAME = "velamira_profiles.json";

// A profile as the program uses it, every member already checked.
struct Profile {
    Direction direction = Direction::wgs2st; // "wgs2st" or "st2wgs" in the file
    bool use_transdat = true;
    QString tema = QStringLiteral("Dark");
    // "ordine_stereo70": "est-nord" or "nord-est" in the file; written only
    // when not the default, so that files stay as older versions wrote them.
    AxisOrder stereo_order = AxisOrder::east_north;
};

// What was found at the profiles path.
enum class ProfilesState {
    missing,    // no regular file there: no profiles, nothing to protect
    ok,         // read and parsed
    unreadable, // a file that cannot be read, decoded or parsed, or is not a profiles file
};

struct ProfilesFile {
    ProfilesState state = ProfilesState::missing;
    QString reason; // why the file is unreadable
    // Name to stored value, in file order. Values are kept as stored, so that
    // rewriting the file never changes a profile the program did not touch.
    nlohmann::ordered_json profiles = nlohmann::ordered_json::object();
    std::optional<QString> default_name;
    // The top-level members other than "profiles" and "default", in file
    // order, kept for the next write: another program's settings, or a later
    // version's.
    nlohmann::ordered_json other_members = nlohmann::ordered_json::object();

    // The names of the profiles that are objects, in file order.
    QStringList names() const;
    bool has(const QString &name) const;
    // The profile stored under `name`, read with the rules of profile_from_json.
    std::optional<Profile> profile(const QString &name) const;
    // Stores `profile` under `name`: in place when the name exists, else last.
    void put(const QString &name, const Profile &profile);
};

// Larger files are not profiles files written by this program; they are not read.
inline constexpr qint64 MAX_PROFILES_FILE_BYTES = 1 << 20;
// Deeper nesting is refused while parsing, so no later step recurses deeply.
inline constexpr int MAX_PROFILES_DEPTH = 32;

ProfilesFile read_profiles(const QString &path);
// Parses the bytes of a profiles file.
ProfilesFile parse_profiles(const QByteArray &bytes);

// A stored profile value, member by member: a member that is missing or of
// the wrong kind takes its default ("wgs2st", true, "Dark", "est-nord"); a
// "direction" other than "wgs2st" and "st2wgs", or an unknown
// "ordine_stereo70", counts as missing. "dark" and "light" are
// read as "Dark" and "Light"; other theme texts are kept, for the caller to
// ignore. A value that is not an object gives nothing.
std::optional<Profile> profile_from_json(const nlohmann::ordered_json &value);
nlohmann::ordered_json profile_to_json(const Profile &profile);

// The name that a typed answer gives: without blanks or U+FEFF at either end
// (a pasted name can carry a byte-order mark, which no one can see or type).
QString profile_name_from_answer(const QString &typed);

// The file's exact bytes: two-blank indentation, "profiles", "default" and then
// `other_members` in order, UTF-8 characters unescaped, `line_end` between
// lines and none after the last brace.
QByteArray
format_profiles(const nlohmann::ordered_json &profiles, const QString &default_name,
                const char *line_end,
                const nlohmann::ordered_json &other_members = nlohmann::ordered_json::object());

// Writes the file in one step (a temporary file renamed over it). On failure
// returns false with the reason in *error.
bool write_profiles(const QString &path, const nlohmann::ordered_json &profiles,
                    const QString &default_name, QString *error,
                    const nlohmann::ordered_json &other_members = nlohmann::ordered_json::object());

// Where the profiles file lives: beside the executable when the file is
// there; else in the per-user configuration folder when it is there; else
// beside the executable when the program is a portable copy (not
// `installed`) and that folder can be written; else in the per-user
// configuration folder. An installed program never starts a file in its
// system folder, even when it runs with the rights to write there.
QString choose_profiles_path(const QString &exe_dir, const QString &config_dir, bool installed);
// The same for this program: the resource directory,
// QStandardPaths::AppConfigLocation and is_installed_copy.
QString profiles_path();

} // namespace velamira
