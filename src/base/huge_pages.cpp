/*
 * Narrows a buffer to its whole 2 MiB pages before advising the kernel.
 */
#include "base/huge_pages.h"

#include <cstdint>
#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace velamira {

void advise_huge_pages(void *data, std::size_t size)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // A 6 MiB buffer starting at 3 MiB gives 4 to 8 MiB; one holding no whole page is skipped.
    const std::uintptr_t first = (start + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const std::uintptr_t last = (start + size) & ~(HUGE_PAGE - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace velamira
