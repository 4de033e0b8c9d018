#pragma once
// Converting many rows on every core. A PROJ context must never be used by two
// threads at once, so every worker thread has a Converter of its own; the
// calling thread uses the caller's. Results keep the order of the rows.
#include "points/converter.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace velamira {

class ParallelConverter {
public:
    // threads = 0: one per core the system reports.
    explicit ParallelConverter(int threads = 0);
    ~ParallelConverter();
    ParallelConverter(const ParallelConverter &) = delete;
    ParallelConverter &operator=(const ParallelConverter &) = delete;

    // Splits [0, count) into contiguous ranges and runs work(converter, begin,
    // end) for each, the first range on the calling thread with `main`, the
    // others on worker threads, each with its own PROJ operations and the
    // TransDatRO provider of `main`. Returns when every range is done. Small counts stay on
    // the calling thread; so does everything when `main` is not ready or a
    // worker's operations cannot be created.
    void for_ranges(const Converter &main, std::size_t count,
                    const std::function<void(const Converter &, std::size_t, std::size_t)> &work);

    // Runs work(converter, worker) once on every thread (worker 0 the calling
    // thread with `main`, the others with their own operations, as above) and
    // returns when all are done. Only on the calling thread when `main` is not
    // ready; a worker whose operations cannot be created does not run `work`,
    // so the work must be shared out as the threads ask for it.
    void run_workers(const Converter &main,
                     const std::function<void(const Converter &, int)> &work);

    // Runs work(part) for part 0 .. parts - 1, part 0 on the calling thread,
    // the others each on a thread of its own, and returns when all are done.
    static void run_parts(int parts, const std::function<void(int)> &work);

    int threads() const { return threads_; }

private:
    // Workers' converters, made when first needed and kept.
    bool prepare_workers(const Converter &main);

    int threads_;
    std::vector<Converter> workers_;
    bool workers_failed_ = false;
};

// convert_row for every row, in parallel, each thread with `transformation`
// on an engine of its own; outcome i belongs to row i. Each row's texts are
// read by texts_of(i) on the thread that converts the row, so that reading
// them is shared out too. texts_of must be
// safe to call from any thread while the call lasts.
std::vector<RowOutcome> convert_rows(ParallelConverter &pool, const Transformation &transformation,
                                     std::size_t count,
                                     const std::function<RowTexts(std::size_t)> &texts_of);

} // namespace velamira
