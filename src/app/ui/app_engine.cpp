// The conversion engine: PROJ's operations and the official grid, made once
// at start-up.
#include "app/ui/app.h"
#include "base/resources.h"

#include <cstdio>

namespace velamira {

void App::_build_transformers()
{
    converter_ = Converter{};
    if (!components.proj)
        return;
    // The official grid is looked for beside the executable, then among the
    // packaged resources when those live elsewhere; the national grid shipped
    // with the program serves when TransDatRO's own is not there. It is read
    // while PROJ makes its operations.
    std::future<OfficialSearch> search = start_official_search({_resource_dir(), _bundle_dir()});
    QString error;
    if (!create_transforms(converter_, &error)) {
        std::fprintf(stderr, "PROJ: crearea transformărilor a eșuat: %s\n",
                     error.toUtf8().constData());
        return;
    }
    OfficialSearch found = search.get();
    for (const QString &note : found.notes)
        std::fprintf(stderr, "%s\n", note.toUtf8().constData());
    converter_.transdat = std::move(found.provider);
    if (converter_.transdat)
        converter_.transdat->base_fwd = converter_.fwd.get();
}

} // namespace velamira
