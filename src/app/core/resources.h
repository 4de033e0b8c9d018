#pragma once
// Lookup of files the program reads beside its executable.
#include <QString>
#include <QStringList>
#include <optional>

namespace velamira {

// The directory of the executable, where the user may place files (the
// TransDatRO folder, icons, the profiles file).
QString _resource_dir();
// The directory of the resources packed with the program. This program ships
// its resources beside the executable, so it is the resource directory.
QString _bundle_dir();

// The path of the first name found, trying every name in the resource
// directory before any name in the packaged-resources directory.
std::optional<QString> find_resource(const QStringList &names);
// The same search over explicit directories; a directory equal (as text) to
// an earlier one is skipped.
std::optional<QString> find_resource_in(const QStringList &dirs, const QStringList &names);

} // namespace velamira
