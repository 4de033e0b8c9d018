#include "formats/zip_library.h"

#include "base/run_time_library.h"

namespace velamira {

const ZipApi *zip_api(QString *error)
{
    // The file name is the one the program was built against.
    return library_functions<ZipApi>(
        QStringLiteral(VELAMIRA_ZIP_LIBRARY),
        [](RunTimeLibrary &library, ZipApi &found) {
#define VELAMIRA_ZIP_RESOLVE(name) found.name = library.resolve<decltype(&::name)>(#name);
            VELAMIRA_ZIP_FUNCTIONS(VELAMIRA_ZIP_RESOLVE)
#undef VELAMIRA_ZIP_RESOLVE
        },
        error);
}

} // namespace velamira
