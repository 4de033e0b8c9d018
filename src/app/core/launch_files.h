#pragma once
// Files handed to the program from outside: named on its command line (as a
// desktop entry's "Open with" does) or dropped onto its window.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace velamira {

// The files named by the program's arguments (without the program's own
// name), in order. Arguments beginning with "-" are options, which the
// program has none of and ignores, except after "--"; "file:" URLs become
// local paths.
QStringList files_from_arguments(const QStringList &args);
// The local files among dropped URLs, in order; other URLs are left out.
QStringList local_files(const QList<QUrl> &urls);
// Whether a file is opened by the KML/KMZ import: its name ends in ".kml" or
// ".kmz" in any letter case. Every other file that is no DXF goes to the
// text-file import.
bool is_kml_file(const QString &path);
// Whether a file is opened by the DXF points import: its name ends in ".dxf"
// in any letter case.
bool is_dxf_file(const QString &path);

} // namespace velamira
