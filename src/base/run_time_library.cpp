#include "base/run_time_library.h"

namespace velamira {

RunTimeLibrary::RunTimeLibrary(const QString &file) : library_(file)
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
