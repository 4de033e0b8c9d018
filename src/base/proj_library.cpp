#include "base/proj_library.h"

#include <QLibrary>
#include <optional>

namespace velamira {

namespace {

struct Loaded {
    ProjApi api;
    QString error; // empty when every function was found
};

Loaded load()
{
    Loaded out;
    // The file name is the one the program was built against (its soname
    // on Linux, its DLL beside the program on Windows). The library stays
    // loaded until the program ends.
    static QLibrary library(QStringLiteral(VELAMIRA_PROJ_LIBRARY));
    if (!library.load()) {
        out.error = QStringLiteral("biblioteca PROJ (%1) nu a putut fi încărcată: %2")
                        .arg(QStringLiteral(VELAMIRA_PROJ_LIBRARY), library.errorString());
        return out;
    }
#define VELAMIRA_PROJ_RESOLVE(name)                                                                \
    out.api.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                    \
    if (!out.api.name && out.error.isEmpty())                                                      \
        out.error = QStringLiteral("biblioteca PROJ (%1) nu are funcția %2")                       \
                        .arg(QStringLiteral(VELAMIRA_PROJ_LIBRARY), QStringLiteral(#name));
    VELAMIRA_PROJ_FUNCTIONS(VELAMIRA_PROJ_RESOLVE)
#undef VELAMIRA_PROJ_RESOLVE
    return out;
}

} // namespace

const ProjApi *proj_api(QString *error)
{
    static const Loaded loaded = load();
    if (loaded.error.isEmpty())
        return &loaded.api;
    if (error)
        *error = loaded.error;
    return nullptr;
}

} // namespace velamira
