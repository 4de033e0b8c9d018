/*
 * Sets how many threads make chunks and adapts the chunk template to DxfBuffer, emptying each
 * reused buffer before the caller's make fills it.
 */
#include "formats/ordered_chunks.h"

namespace velamira {

namespace {

constexpr int MAX_THREADS = 8;

} // namespace

int chunk_threads()
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
    return std::clamp(int(std::thread::hardware_concurrency()), 1, MAX_THREADS);
}

void make_chunks_in_order(std::size_t count, std::size_t chunk,
                          const std::function<void(std::size_t, std::size_t, DxfBuffer &)> &make,
                          const std::function<bool(const DxfBuffer &)> &take)
{
    make_chunks_in_order<DxfBuffer>(
        count, chunk,
        [&](std::size_t begin, std::size_t end, DxfBuffer &buffer) {
            buffer.clear();
            make(begin, end, buffer);
        },
        take);
}

} // namespace velamira
