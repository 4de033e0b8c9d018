#pragma once
// fontconfig reads its configuration and its cache of the installed fonts
// the first time anything asks it about fonts (about 6 ms on a desktop with
// a few hundred fonts). Started on a thread of its own at the top of main,
// that work overlaps the window system's connection instead of delaying the
// first text the window measures.
#include <thread>

namespace velamira {

class FontConfigWarmup {
public:
    // Starts the thread where the fonts are fontconfig's (Linux); elsewhere
    // does nothing.
    FontConfigWarmup();
    // Waits for the thread; called before the first font is looked up, so
    // that fontconfig is not set up twice at once.
    void finish();
    ~FontConfigWarmup() { finish(); }

    FontConfigWarmup(const FontConfigWarmup &) = delete;
    FontConfigWarmup &operator=(const FontConfigWarmup &) = delete;

private:
    std::thread thread_;
};

} // namespace velamira
