#include "formats/kml_parse_arena.h"

#include "base/huge_pages.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <pugixml.hpp>
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace velamira {

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
constexpr std::size_t ALIGN = 16; // as malloc aligns

thread_local KmlParseArena *active = nullptr;

void *parser_allocate(std::size_t size)
{
    return active ? active->allocate(size) : std::malloc(size);
}

void parser_deallocate(void *p)
{
    if (active && active->owns(p))
        return; // freed with the arena
    std::free(p);
}

} // namespace

KmlParseArena::KmlParseArena(std::size_t limit)
{
    // The parser is only ever used through arenas or with its own heap
    // functions, so the functions are set once, before any parse.
    static std::once_flag installed;
    std::call_once(installed, [] {
        pugi::set_memory_management_functions(parser_allocate, parser_deallocate);
    });
    limit_ = limit;
    const std::size_t region = (limit + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
#if defined(_WIN32)
    // Committed at once, but Windows too makes each page when first touched.
    // Without the room, the parser falls back to its heap.
    if (void *p = VirtualAlloc(nullptr, region, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))
        base_ = static_cast<char *>(p);
#else
    // Address space only: pages are made when first touched.
    void *p = mmap(nullptr, region, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) {
        base_ = static_cast<char *>(p);
        advise_huge_pages(base_, region);
    }
#endif
    outer_ = active;
    active = this;
}

KmlParseArena::~KmlParseArena()
{
    active = outer_;
    if (base_) {
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, (limit_ + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1));
#endif
    }
}

void *KmlParseArena::allocate(std::size_t size)
{
    const std::size_t rounded = (size + ALIGN - 1) & ~(ALIGN - 1);
    if (rounded < size || rounded > limit_ - used_)
        return nullptr;
    void *p = base_ ? base_ + used_ : std::malloc(size);
    if (p)
        used_ += rounded;
    return p;
}

bool KmlParseArena::owns(const void *p) const
{
    const char *c = static_cast<const char *>(p);
    return base_ && c >= base_ && c < base_ + limit_;
}

} // namespace velamira
