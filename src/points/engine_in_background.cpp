/*
 * Builds a Converter through std::async and hands it over once: start() leaves a future, finish()
 * empties it, and the future's validity alone tells whether a set-up is pending.
 */
#include "points/engine_in_background.h"

#include <utility>

namespace velamira {

EngineInBackground::~EngineInBackground()
{
    if (result_.valid())
        result_.wait();
}

void EngineInBackground::start(const QStringList &dirs, bool find_grid, std::function<void()> done)
{
    // dirs is captured by copy because the caller's list may be gone before the worker reads it.
    result_ = std::async(std::launch::async, [dirs, find_grid, done = std::move(done)] {
        Made made;
        made.setup = set_up_engine(made.engine, dirs, find_grid);
        if (done)
            done();
        return made;
    });
}

std::optional<EngineSetup> EngineInBackground::finish(Converter &engine)
{
    if (!result_.valid())
        return std::nullopt;
    Made made = result_.get();
    engine = std::move(made.engine);
    return std::move(made.setup);
}

} // namespace velamira
