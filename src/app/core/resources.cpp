/*
 * Finds files by trying each name in one directory before moving to the next, and gives the first
 * path that exists.
 */
#include "app/core/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velamira {

QString _resource_dir()
{
    return QCoreApplication::applicationDirPath();
}

QString _bundle_dir()
{
    return _resource_dir();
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
    // Both directories are the same text here, so the search skips the second one.
    return find_resource_in({_resource_dir(), _bundle_dir()}, names);
}

} // namespace velamira
