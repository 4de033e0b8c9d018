#include "formats/kml_parse_arena.h"

#include "points/huge_pages.h"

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
    if (active) {
        if (void *p = active->allocate(size))
            return p;
    }
    return std::malloc(size);
}

void parser_deallocate(void *p)
{
    if (active && active->owns(p))
        return; // freed with the arena
    std::free(p);
}

} // namespace

KmlParseArena::KmlParseArena(std::size_t capacity)
{
    // The parser is only ever used through arenas or with its own heap
    // functions, so the functions are set once, before any parse.
    static std::once_flag installed;
    std::call_once(installed, [] {
        pugi::set_memory_management_functions(parser_allocate, parser_deallocate);
    });
    capacity = (capacity + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
#if defined(_WIN32)
    // Committed at once, but Windows too makes each page when first touched.
    // Without the room, the parser falls back to its heap.
    void *region =
        VirtualAlloc(nullptr, capacity + HUGE_PAGE, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (region) {
        base_ = static_cast<char *>(region);
        capacity_ = capacity + HUGE_PAGE;
    }
#else
    // Address space only: pages are made when first touched.
    void *region = mmap(nullptr, capacity + HUGE_PAGE, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region != MAP_FAILED) {
        base_ = static_cast<char *>(region);
        capacity_ = capacity + HUGE_PAGE;
        advise_huge_pages(base_, capacity_);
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
        munmap(base_, capacity_);
#endif
    }
}

void *KmlParseArena::allocate(std::size_t size)
{
    const std::size_t rounded = (size + ALIGN - 1) & ~(ALIGN - 1);
    if (!base_ || rounded > capacity_ - used_)
        return nullptr;
    void *p = base_ + used_;
    used_ += rounded;
    return p;
}

bool KmlParseArena::owns(const void *p) const
{
    const char *c = static_cast<const char *>(p);
    return base_ && c >= base_ && c < base_ + capacity_;
}

} // namespace velamira
