#include "app/core/font_config_warmup.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace velamira {

FontConfigWarmup::FontConfigWarmup()
{
#if defined(__linux__)
    // fontconfig came in with Qt's GUI library; found among the loaded
    // libraries, it needs no link of its own. Without it, nothing is done.
    using FcInitFunction = int (*)();
    const auto fc_init = reinterpret_cast<FcInitFunction>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (fc_init)
        thread_ = std::thread([fc_init] { fc_init(); });
#endif
}

void FontConfigWarmup::finish()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace velamira
