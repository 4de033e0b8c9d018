#include "base/proj_library.h"

#include "base/run_time_library.h"

namespace velamira {

const ProjApi *proj_api(QString *error)
{
    // The file name is the one the program was built against.
    return library_functions<ProjApi>(
        QStringLiteral(VELAMIRA_PROJ_LIBRARY),
        [](RunTimeLibrary &library, ProjApi &found) {
#define VELAMIRA_PROJ_RESOLVE(name) found.name = library.resolve<decltype(&::name)>(#name);
            VELAMIRA_PROJ_FUNCTIONS(VELAMIRA_PROJ_RESOLVE)
#undef VELAMIRA_PROJ_RESOLVE
        },
        error);
}

} // namespace velamira
