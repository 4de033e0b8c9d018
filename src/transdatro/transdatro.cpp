#include "transdatro/transdatro.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#if !defined(Q_OS_WIN)
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#endif

namespace velamira {

namespace fs = std::filesystem;

namespace {

fs::path to_path(const QString &text)
{
#if defined(Q_OS_WIN)
    return fs::path(text.toStdWString());
#else
    return fs::path(QFile::encodeName(text).toStdString());
#endif
}

QString to_text(const fs::path &path)
{
#if defined(Q_OS_WIN)
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(path.c_str());
#endif
}

QString file_name(const fs::path &path)
{
    return to_text(path.filename());
}

// Whether the entry is a folder to walk into. A symbolic link to a folder is
// neither walked nor taken as a file, so link loops cannot trap the walk.
enum class EntryKind { File, Folder, FolderLink };

EntryKind kind_of(const fs::directory_entry &entry)
{
    std::error_code ec;
    // Both answers come from the listing itself unless the entry is a link.
    if (entry.is_symlink(ec))
        return entry.is_directory(ec) ? EntryKind::FolderLink : EntryKind::File;
    return entry.is_directory(ec) ? EntryKind::Folder : EntryKind::File;
}

#if defined(Q_OS_WIN)

// Depth first from `root`: each folder's own files, in listing order, before
// its sub-folders, and each sub-folder's whole tree before the next one.
// Folders that cannot be read are passed over.
std::optional<QString> find_grid_in_tree(const fs::path &root)
{
    std::vector<fs::path> pending{root}; // a stack: deep trees need no recursion
    std::vector<fs::path> subfolders;
    while (!pending.empty()) {
        const fs::path dir = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
        if (ec)
            continue;
        subfolders.clear();
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            switch (kind_of(*it)) {
            case EntryKind::Folder: subfolders.push_back(it->path()); break;
            case EntryKind::FolderLink: break;
            case EntryKind::File:
                if (QString name = file_name(it->path()); is_grid_name(name))
                    return name;
                break;
            }
        }
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
    return std::nullopt;
}

#else

// What a listing entry is, asking the file system only when the listing does
// not say or the entry is a link.
EntryKind kind_of(DIR *dir, const dirent *entry)
{
    unsigned char type = entry->d_type;
    struct stat st;
    if (type == DT_UNKNOWN) {
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryKind::File;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR)
        return EntryKind::Folder;
    if (type == DT_LNK && fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
        return EntryKind::FolderLink;
    return EntryKind::File;
}

// A byte-level test that rules out almost every file name before it is
// decoded: every grid name ends in ".grd" or ".dam", and no character but
// those ASCII letters lower-cases to them.
bool may_be_grid_name(const char *name)
{
    const size_t length = std::strlen(name);
    if (length < 4)
        return false;
    const char *end = name + length - 4;
    return strncasecmp(end, ".grd", 4) == 0 || strncasecmp(end, ".dam", 4) == 0;
}

// Depth first from `root`: each folder's own files, in listing order, before
// its sub-folders, and each sub-folder's whole tree before the next one.
// Folders that cannot be read are passed over. The listing is read with
// readdir, whose entry types spare a call per file; only one folder is open
// at a time, whatever the depth.
std::optional<QString> find_grid_in_tree(const fs::path &root)
{
    std::vector<std::string> pending{root.string()};
    std::vector<std::string> subfolders;
    while (!pending.empty()) {
        const std::string dir_path = std::move(pending.back());
        pending.pop_back();
        DIR *dir = opendir(dir_path.c_str());
        if (!dir)
            continue;
        subfolders.clear();
        std::optional<QString> found;
        while (const dirent *entry = readdir(dir)) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            const EntryKind kind = kind_of(dir, entry);
            if (kind == EntryKind::Folder) {
                subfolders.push_back(dir_path + '/' + name);
            } else if (kind == EntryKind::File && may_be_grid_name(name)) {
                const QString decoded = QFile::decodeName(name);
                if (is_grid_name(decoded)) {
                    found = decoded;
                    break;
                }
            }
        }
        closedir(dir);
        if (found)
            return found;
        pending.insert(pending.end(), std::make_move_iterator(subfolders.rbegin()),
                       std::make_move_iterator(subfolders.rend()));
    }
    return std::nullopt;
}

#endif

bool is_folder(const QString &path)
{
    std::error_code ec;
    return !path.isEmpty() && fs::is_directory(to_path(path), ec);
}

} // namespace

bool is_grid_name(const QString &file_name)
{
    // Every grid name ends in "d" or "m", and no other letter lower-cases to
    // those: a cheap test that skips almost every file before lower-casing.
    if (file_name.isEmpty())
        return false;
    const QChar last = file_name.back().toLower();
    if (last != u'd' && last != u'm')
        return false;
    const QString lower = file_name.toLower();
    for (const char *grid : TransDatRO::GRID_NAMES) {
        if (lower == QLatin1String(grid))
            return true;
    }
    return false;
}

TransDatRO::TransDatRO(QString folder_path, const ProjTransform *fwd)
    : folder(std::move(folder_path)), base_fwd(fwd)
{
    _detect();
}

bool TransDatRO::calibrate(double, double, double, double)
{
    return true;
}

void TransDatRO::_detect()
{
    if (!is_folder(folder))
        return;
    grid_name = find_grid_in_tree(to_path(folder));
}

QStringList transdatro_candidates(const QString &base_dir, QString *error)
{
    QStringList candidates;
    const fs::path base = to_path(base_dir);
    if (is_folder(base_dir)) {
        std::error_code ec;
        fs::directory_iterator it(base, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            // A link to a folder is a folder here; only the walk below it
            // leaves further links alone.
            if (kind_of(*it) != EntryKind::File &&
                file_name(it->path()).contains(QLatin1String("transdat"), Qt::CaseInsensitive))
                candidates << to_text(it->path());
        }
        if (ec) {
            if (error)
                *error = QStringLiteral("nu pot citi folderul „%1”: %2")
                             .arg(base_dir, QString::fromStdString(ec.message()));
            return {};
        }
    }
    for (const char *fixed : {"TransDatRO", "transdat", "proj_data", "grids"}) {
        const QString path = QDir(base_dir).filePath(QLatin1String(fixed));
        if (is_folder(path))
            candidates << path;
    }
    candidates << base_dir;
    return candidates;
}

std::unique_ptr<TransDatRO> find_transdatro(const QString &base_dir, const ProjTransform *base_fwd,
                                            QString *error)
{
    QString failure;
    const QStringList candidates = transdatro_candidates(base_dir, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return nullptr;
    }
    for (const QString &folder : candidates) {
        auto provider = std::make_unique<TransDatRO>(folder, base_fwd);
        if (provider->ok())
            return provider;
    }
    return nullptr;
}

} // namespace velamira
