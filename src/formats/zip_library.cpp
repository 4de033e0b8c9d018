#include "formats/zip_library.h"

#include "base/run_time_library.h"

namespace velamira {

const ZipApi *zip_api(QString *error)
{
    static RunTimeLibrary library(QStringLiteral(VELAMIRA_ZIP_LIBRARY));
    static const ZipApi api = [] {
        ZipApi found;
#define VELAMIRA_ZIP_RESOLVE(name) found.name = library.resolve<decltype(&::name)>(#name);
        VELAMIRA_ZIP_FUNCTIONS(VELAMIRA_ZIP_RESOLVE)
#undef VELAMIRA_ZIP_RESOLVE
        return found;
    }();
    if (library.error().isEmpty())
        return &api;
    if (error)
        *error = library.error();
    return nullptr;
}

} // namespace velamira
