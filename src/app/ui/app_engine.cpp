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
    // with the program serves when TransDatRO's own is not there.
    const EngineSetup setup = set_up_engine(converter_, {_resource_dir(), _bundle_dir()}, true);
    if (!setup.ready) {
        std::fprintf(stderr, "PROJ: crearea transformărilor a eșuat: %s\n",
                     setup.proj_error.toUtf8().constData());
        return;
    }
    for (const QString &note : setup.notes)
        std::fprintf(stderr, "%s\n", note.toUtf8().constData());
}

} // namespace velamira
