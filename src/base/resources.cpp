/*
 * Derives resource paths from the executable's folder and returns the first candidate that exists
 * on disk. The paths are computed again on each call, and an empty optional is the sign that
 * nothing was found.
 */
#include "base/resources.h"

#include "base/executable_dir.h"

#include <QDir>
#include <QFileInfo>

namespace velamira {

QString _resource_dir()
{
    return executable_dir();
}

QString bundle_dir_of(const QString &exe_dir)
{
    // The path is resolved as text, so the folder need not exist: /opt/v/bin with
    // ../share/velamira gives /opt/v/share/velamira.
    return QDir::cleanPath(QDir(exe_dir).filePath(QStringLiteral(VELAMIRA_BUNDLE_FROM_BIN)));
}

QString _bundle_dir()
{
    return bundle_dir_of(_resource_dir());
}

bool is_installed_copy(const QString &exe_dir)
{
#if defined(Q_OS_WIN)
    // The installer keeps everything in the program's folder; it leaves this
    // mark there, which a portable copy has not.
    return QFileInfo::exists(QDir(exe_dir).filePath(QString::fromLatin1(INSTALLED_MARK)));
#else
    const QString bundle = bundle_dir_of(exe_dir);
    // Both sides are cleaned, so equal folders compare equal as text; a layout path leading back
    // to the program's own folder does not count as installed.
    return bundle != QDir::cleanPath(exe_dir) && QFileInfo(bundle).isDir();
#endif
}

std::optional<QString> find_resource_in(const QStringList &dirs, const QStringList &names)
{
    QStringList seen;
    for (const QString &dir : dirs) {
        if (seen.contains(dir))
            continue;
        seen << dir;
        for (const QString &name : names) {
            const QString path = QDir(dir).filePath(name);
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return std::nullopt;
}

std::optional<QString> find_resource(const QStringList &names)
{
    return find_resource_in({_resource_dir(), _bundle_dir()}, names);
}

} // namespace velamira
