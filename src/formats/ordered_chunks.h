#pragma once
// Text made in chunks on every core and consumed in order on the calling
// thread: the way a drawing of a million entities is formatted while the
// file is being written.
#include "formats/dxf_buffer.h"

#include <cstddef>
#include <functional>

namespace velamira {

// Splits [0, count) into chunks of `chunk` items (> 0). Worker threads run
// make(begin, end, out) for each chunk into an empty buffer of their own; the
// calling thread passes the buffers to take() in chunk order, and stops early
// (no further chunk is made or taken) once take() returns false. At most a
// few chunks wait at a time, so memory stays bounded. Everything runs on the
// calling thread when there is one core or one chunk.
void make_chunks_in_order(std::size_t count, std::size_t chunk,
                          const std::function<void(std::size_t, std::size_t, DxfBuffer &)> &make,
                          const std::function<bool(const DxfBuffer &)> &take);

} // namespace velamira
