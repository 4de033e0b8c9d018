#include "base/run_time_library.h"

#include "base/executable_dir.h"

#include <QDir>

namespace velamira {

namespace {

QString library_path(const QString &file)
{
#ifdef Q_OS_WIN
    // The DLL ships beside the program: asked for by its bare name, Windows
    // would also look in the current folder, where any file of that name
    // (say, beside a document the user opens) would be run as our code.
    const QString dir = executable_dir();
    if (!dir.isEmpty())
        return QDir(dir).filePath(file);
#endif
    return file;
}

} // namespace

RunTimeLibrary::RunTimeLibrary(const QString &file) : library_(library_path(file))
{
    if (!library_.load())
        error_ = QStringLiteral("biblioteca %1 nu a putut fi încărcată: %2")
                     .arg(file, library_.errorString());
}

QFunctionPointer RunTimeLibrary::find(const char *name)
{
    if (!library_.isLoaded())
        return nullptr;
    const QFunctionPointer f = library_.resolve(name);
    if (!f && error_.isEmpty())
        error_ = QStringLiteral("biblioteca %1 nu are funcția %2")
                     .arg(library_.fileName(), QString::fromLatin1(name));
    return f;
}

} // namespace velamira
