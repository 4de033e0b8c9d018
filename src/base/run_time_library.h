#pragma once
// A shared library loaded when the program first needs it instead of being
// linked: the program starts without loading it (and the libraries it needs
// in turn), and runs without it, saying what is missing only where it is
// used. The library stays loaded until the program ends.
#include <QLibrary>
#include <QString>

namespace velamira {

class RunTimeLibrary {
public:
    // Loads `file`: a soname on Linux (the system's library folders), a DLL
    // beside the program on Windows (only there).
    explicit RunTimeLibrary(const QString &file);

    // The function `name`, or null; the first failure is kept in error().
    template <typename Function> Function resolve(const char *name)
    {
        return reinterpret_cast<Function>(find(name));
    }
    // Why the library or one of its functions could not be had, in
    // Romanian; empty while nothing failed.
    const QString &error() const { return error_; }

private:
    QFunctionPointer find(const char *name);

    QLibrary library_;
    QString error_;
};

// The function table `Api` of the library `file`, loaded and filled by
// `fill(library, table)` on the first call (from any thread) and kept for
// the program's life; null when the library or one of its functions is
// missing, with the reason in `error`. One table per `Fill`, so each caller
// passes a lambda of its own.
template <typename Api, typename Fill>
const Api *library_functions(const QString &file, Fill fill, QString *error)
{
    static RunTimeLibrary library(file);
    static const Api table = [&] {
        Api found;
        fill(library, found);
        return found;
    }();
    if (library.error().isEmpty())
        return &table;
    if (error)
        *error = library.error();
    return nullptr;
}

} // namespace velamira
