#include "transdatro/transdatro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
std::optional<fs::path> find_grid_in_tree(const fs::path &root)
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
                if (is_grid_name(file_name(it->path())))
                    return it->path();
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
std::optional<fs::path> find_grid_in_tree(const fs::path &root)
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
        std::optional<fs::path> found;
        while (const dirent *entry = readdir(dir)) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            const EntryKind kind = kind_of(dir, entry);
            if (kind == EntryKind::Folder) {
                subfolders.push_back(dir_path + '/' + name);
            } else if (kind == EntryKind::File && may_be_grid_name(name)) {
                if (is_grid_name(QFile::decodeName(name))) {
                    found = fs::path(dir_path) / name;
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

TransDatRO::TransDatRO(QString folder_path) : folder(std::move(folder_path))
{
    _detect();
}

std::unique_ptr<TransDatRO> TransDatRO::for_grid_file(const QString &path)
{
    auto provider = std::make_unique<TransDatRO>(QString());
    const QFileInfo info(path);
    provider->folder = info.path();
    provider->grid_name = info.fileName();
    provider->grid_path = path;
    return provider;
}

bool TransDatRO::load_grid(QString *error)
{
    official.reset();
    if (!ok()) {
        if (error)
            *error = QStringLiteral("nicio grilă găsită");
        return false;
    }
    std::optional<OfficialGrid> grid = read_grid_file(grid_path, error);
    if (!grid)
        return false;
    official = std::make_shared<const OfficialTransform>(std::move(*grid));
    return true;
}

void TransDatRO::_detect()
{
    if (!is_folder(folder))
        return;
    if (const std::optional<fs::path> found = find_grid_in_tree(to_path(folder))) {
        grid_name = file_name(*found);
        grid_path = to_text(*found);
    }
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

std::unique_ptr<TransDatRO> find_transdatro(const QString &base_dir, QString *error)
{
    QString failure;
    const QStringList candidates = transdatro_candidates(base_dir, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return nullptr;
    }
    for (const QString &folder : candidates) {
        auto provider = std::make_unique<TransDatRO>(folder);
        if (provider->ok())
            return provider;
    }
    return nullptr;
}

} // namespace velamira

namespace velamira {

std::unique_ptr<TransDatRO> official_provider(const QStringList &dirs, QStringList *notes)
{
    auto note = [notes](const QString &line) {
        if (notes)
            *notes << line;
    };
    QStringList folders;
    for (const QString &dir : dirs) {
        if (!dir.isEmpty() && !folders.contains(dir))
            folders << dir;
    }
    for (const QString &dir : std::as_const(folders)) {
        QString failure;
        std::unique_ptr<TransDatRO> found = find_transdatro(dir, &failure);
        if (!failure.isEmpty()) {
            note(QStringLiteral("TransDatRO indisponibil: ") + failure);
            break;
        }
        if (!found)
            continue;
        if (found->load_grid(&failure))
            return found;
        note(QStringLiteral("TransDatRO: grila „%1” nu poate fi folosită: %2; se folosește grila "
                            "națională %3.")
                 .arg(found->grid_path, failure, QLatin1String(SHIPPED_GRID_NAME)));
        break;
    }
    for (const QString &dir : std::as_const(folders)) {
        const QString path = QDir(dir).filePath(QLatin1String(SHIPPED_GRID_NAME));
        if (!QFileInfo(path).isFile())
            continue;
        std::unique_ptr<TransDatRO> shipped = TransDatRO::for_grid_file(path);
        QString failure;
        if (shipped->load_grid(&failure))
            return shipped;
        note(QStringLiteral("Grila națională „%1” nu poate fi folosită: %2").arg(path, failure));
        return nullptr;
    }
    return nullptr;
}

std::future<OfficialSearch> start_official_search(const QStringList &dirs)
{
    return std::async(std::launch::async, [dirs] {
        OfficialSearch found;
        found.provider = official_provider(dirs, &found.notes);
        return found;
    });
}

} // namespace velamira
