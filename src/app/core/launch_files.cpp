/*
 * Sorts out paths given to the program: the first two functions reduce arguments or URLs to local
 * paths in their given order, and the others tell the kind of a file by its name alone, without
 * opening it.
 */
#include "app/core/launch_files.h"

namespace velamira {

QStringList files_from_arguments(const QStringList &args)
{
    QStringList files;
    bool options_end = false;
    for (const QString &arg : args) {
        // Only the first "--" is dropped; a later one counts as a file name.
        if (!options_end && arg == QLatin1String("--")) {
            options_end = true;
            continue;
        }
        if (arg.isEmpty() || (!options_end && arg.startsWith(u'-')))
            continue;
        const QUrl url(arg);
        files << (url.isLocalFile() ? url.toLocalFile() : arg);
    }
    return files;
}

QStringList local_files(const QList<QUrl> &urls)
{
    QStringList files;
    for (const QUrl &url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    return files;
}

bool is_kml_file(const QString &path)
{
    return path.endsWith(QLatin1String(".kml"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".kmz"), Qt::CaseInsensitive);
}

} // namespace velamira

namespace velamira {

bool is_dxf_file(const QString &path)
{
    return path.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive);
}

} // namespace velamira
