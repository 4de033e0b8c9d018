#pragma once
// A hint for large buffers that are filled at once: backing them with huge
// pages, where the system offers them, spares most of their page faults.
#include <cstddef>

namespace velamira {

// Asks the system to back the whole huge pages inside [data, data + size)
// with huge pages; harmless where it has no effect.
void advise_huge_pages(void *data, std::size_t size);

} // namespace velamira
