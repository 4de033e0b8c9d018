#include "formats/ordered_chunks.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace velamira {

namespace {

constexpr int MAX_THREADS = 8;

struct Slot {
    DxfBuffer buffer;
    std::size_t chunk = 0;
    bool ready = false;
};

} // namespace

void make_chunks_in_order(std::size_t count, std::size_t chunk,
                          const std::function<void(std::size_t, std::size_t, DxfBuffer &)> &make,
                          const std::function<bool(const DxfBuffer &)> &take)
{
    const std::size_t chunks = (count + chunk - 1) / chunk;
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, MAX_THREADS);
    if (threads == 1 || chunks <= 1) {
        DxfBuffer buffer;
        for (std::size_t c = 0; c < chunks; ++c) {
            buffer.clear();
            make(c * chunk, std::min(count, (c + 1) * chunk), buffer);
            if (!take(buffer))
                return;
        }
        return;
    }

    // Chunk c is made in slot c % in_flight once chunk c - in_flight has been taken.
    const std::size_t in_flight = 2 * std::size_t(threads);
    std::vector<Slot> slot(in_flight);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;  // the next chunk a worker claims
    std::size_t taken = 0; // chunks taken so far
    bool stop = false;

    auto work = [&] {
        std::unique_lock lock(mutex);
        while (!stop && next < chunks) {
            const std::size_t c = next++;
            changed.wait(lock, [&] { return stop || taken + in_flight > c; });
            if (stop)
                break;
            Slot &s = slot[c % in_flight];
            lock.unlock();
            s.buffer.clear();
            make(c * chunk, std::min(count, (c + 1) * chunk), s.buffer);
            lock.lock();
            s.chunk = c;
            s.ready = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);

    for (std::size_t c = 0; c < chunks; ++c) {
        Slot &s = slot[c % in_flight];
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return s.ready && s.chunk == c; });
        }
        const bool more = take(s.buffer);
        std::lock_guard lock(mutex);
        s.ready = false;
        taken = c + 1;
        stop = !more;
        changed.notify_all();
        if (stop)
            break;
    }
    for (std::thread &t : workers)
        t.join();
}

} // namespace velamira
