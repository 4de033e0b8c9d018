#pragma once
// The conversion engine made on a worker thread: the window shows at once
// while PROJ reads its database and the official grid is read, and the
// first command that needs the engine waits for what is left.
#include "points/converter.h"

#include <QStringList>
#include <functional>
#include <future>
#include <optional>

namespace velamira {

class EngineInBackground {
public:
    // Joins a set-up still running.
    ~EngineInBackground();

    // Starts set_up_engine(dirs, find_grid) on a worker thread; `done` runs
    // on that thread when it has finished (it may tell another thread).
    void start(const QStringList &dirs, bool find_grid, std::function<void()> done = {});
    // Whether a set-up was started and not yet taken by finish().
    bool pending() const { return result_.valid(); }
    // Waits for the set-up, moves its engine into `engine` and returns what it
    // met; nothing when no set-up is pending. The engine's PROJ contexts move
    // to the calling thread: the worker no longer uses them.
    std::optional<EngineSetup> finish(Converter &engine);

private:
    struct Made {
        Converter engine;
        EngineSetup setup;
    };
    std::future<Made> result_;
};

} // namespace velamira
