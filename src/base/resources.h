#pragma once
// Lookup of files the program reads beside its executable or among the
// resources installed with it.
#include <QString>
#include <QStringList>
#include <optional>

namespace velamira {

// The directory of the executable, where the user may place files (the
// TransDatRO folder, icons, the profiles file).
QString _resource_dir();
// The directory of the resources packed with the program: the installed
// share/velamira folder, found from the executable's folder by the relative
// path of the installation layout (bin/../share/velamira), so an installed
// tree can be moved as a whole. A build or portable copy has no such folder.
QString _bundle_dir();
// The packaged-resources directory of an executable in `exe_dir`.
QString bundle_dir_of(const QString &exe_dir);
// The file the Windows installer leaves beside the installed program.
inline constexpr char INSTALLED_MARK[] = "velamira-instalat.txt";
// Whether the executable in `exe_dir` belongs to an installation, that is,
// whether its packaged-resources directory exists beside it in the layout
// (on Windows: whether the installer's mark lies beside it).
bool is_installed_copy(const QString &exe_dir);

// The path of the first name found, trying every name in the resource
// directory before any name in the packaged-resources directory.
std::optional<QString> find_resource(const QStringList &names);
// The same search over explicit directories; a directory equal (as text) to
// an earlier one is skipped.
std::optional<QString> find_resource_in(const QStringList &dirs, const QStringList &names);

} // namespace velamira
