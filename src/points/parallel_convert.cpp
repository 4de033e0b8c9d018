#include "points/parallel_convert.h"

#include <algorithm>
#include <thread>

namespace velamira {

namespace {

// Below this many rows per thread, starting threads costs more than it saves.
constexpr std::size_t MIN_ROWS_PER_THREAD = 2048;
// More threads than this seldom help: PROJ then waits for memory.
constexpr int MAX_THREADS = 16;

} // namespace

ParallelConverter::ParallelConverter(int threads)
{
    if (threads <= 0)
        threads = int(std::thread::hardware_concurrency());
    threads_ = std::clamp(threads, 1, MAX_THREADS);
}

ParallelConverter::~ParallelConverter() = default;

bool ParallelConverter::prepare_workers(const Converter &main)
{
    if (workers_failed_ || !main.ready())
        return false;
    workers_.resize(std::size_t(threads_ - 1));
    for (Converter &c : workers_) {
        if (!c.ready() && !create_transforms(c, nullptr)) {
            workers_failed_ = true;
            workers_.clear();
            return false;
        }
    }
    // The provider may have changed since the last call.
    for (Converter &c : workers_) {
        c.transdat = main.transdat ? std::make_unique<TransDatRO>(*main.transdat) : nullptr;
    }
    return true;
}

void ParallelConverter::for_ranges(
    const Converter &main, std::size_t count,
    const std::function<void(const Converter &, std::size_t, std::size_t)> &work)
{
    std::size_t parts = std::min<std::size_t>(threads_, count / MIN_ROWS_PER_THREAD);
    if (parts <= 1 || !prepare_workers(main)) {
        work(main, 0, count);
        return;
    }
    const std::size_t step = (count + parts - 1) / parts;
    run_parts(int(parts), [&](int p) {
        const std::size_t begin = std::min(count, p * step);
        const std::size_t end = std::min(count, begin + step);
        work(p == 0 ? main : workers_[p - 1], begin, end);
    });
}

void ParallelConverter::run_workers(const Converter &main,
                                    const std::function<void(const Converter &, int)> &work)
{
    if (threads_ <= 1 || workers_failed_ || !main.ready()) {
        work(main, 0);
        return;
    }
    // Each worker makes its own operations, if it has none yet, while the
    // calling thread already works: reading PROJ's database takes a while.
    // A worker whose operations cannot be made leaves its share to the others.
    workers_.resize(std::size_t(threads_ - 1));
    run_parts(threads_, [&](int p) {
        if (p == 0) {
            work(main, 0);
            return;
        }
        Converter &c = workers_[std::size_t(p - 1)];
        if (!c.ready() && !create_transforms(c, nullptr))
            return;
        c.transdat = main.transdat ? std::make_unique<TransDatRO>(*main.transdat) : nullptr;
        work(c, p);
    });
}

void ParallelConverter::run_parts(int parts, const std::function<void(int)> &work)
{
    std::vector<std::thread> running;
    running.reserve(std::max(parts - 1, 0));
    for (int p = 1; p < parts; ++p)
        running.emplace_back([&work, p] { work(p); });
    if (parts > 0)
        work(0);
    for (std::thread &t : running)
        t.join();
}

std::vector<RowOutcome> convert_rows(ParallelConverter &pool, const Transformation &transformation,
                                     std::size_t count,
                                     const std::function<RowTexts(std::size_t)> &texts_of)
{
    std::vector<RowOutcome> outcomes(count);
    pool.for_ranges(transformation.engine(), count,
                    [&](const Converter &c, std::size_t begin, std::size_t end) {
                        const Transformation here = transformation.on(c);
                        for (std::size_t i = begin; i < end; ++i)
                            outcomes[i] = convert_row(here, texts_of(i));
                    });
    return outcomes;
}

} // namespace velamira
