#pragma once
// Text made in chunks on every core and consumed in order on the calling
// thread: the way a drawing of a million entities is formatted while the
// file is being written.
#include "formats/dxf_buffer.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace velamira {

// The threads that make chunks: the cores, at most eight.
int chunk_threads();

// Splits [0, count) into chunks of `chunk` items (> 0). Worker threads run
// make(begin, end, out) for each chunk into a Chunk of their own (made
// earlier, to be reused: make starts by emptying it); the calling thread
// passes the chunks to take() in chunk order, and stops early (no further
// chunk is made or taken) once take() returns false. At most a few chunks
// wait at a time, so memory stays bounded. Everything runs on the calling
// thread when there is one core or one chunk.
template <class Chunk, class Make, class Take>
void make_chunks_in_order(std::size_t count, std::size_t chunk, const Make &make, const Take &take)
{
    const std::size_t chunks = (count + chunk - 1) / chunk;
    const int threads = chunk_threads();
    if (threads == 1 || chunks <= 1) {
        Chunk one;
        for (std::size_t c = 0; c < chunks; ++c) {
            make(c * chunk, std::min(count, (c + 1) * chunk), one);
            if (!take(std::as_const(one)))
                return;
        }
        return;
    }

    struct Slot {
        Chunk made;
        std::size_t chunk = 0;
        bool ready = false;
    };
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
            make(c * chunk, std::min(count, (c + 1) * chunk), s.made);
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
        const bool more = take(std::as_const(s.made));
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

// The same with DXF text: each chunk's buffer is emptied before make().
void make_chunks_in_order(std::size_t count, std::size_t chunk,
                          const std::function<void(std::size_t, std::size_t, DxfBuffer &)> &make,
                          const std::function<bool(const DxfBuffer &)> &take);

} // namespace velamira
