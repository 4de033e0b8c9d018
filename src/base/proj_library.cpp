#include "base/proj_library.h"

#include "base/run_time_library.h"

namespace velamira {

const ProjApi *proj_api(QString *error)
{
    // The file name is the one the program was built against.
    static RunTimeLibrary library(QStringLiteral(VELAMIRA_PROJ_LIBRARY));
    static const ProjApi api = [] {
        ProjApi found;
#define VELAMIRA_PROJ_RESOLVE(name) found.name = library.resolve<decltype(&::name)>(#name);
        VELAMIRA_PROJ_FUNCTIONS(VELAMIRA_PROJ_RESOLVE)
#undef VELAMIRA_PROJ_RESOLVE
        return found;
    }();
    if (library.error().isEmpty())
        return &api;
    if (error)
        *error = library.error();
    return nullptr;
}

} // namespace velamira
