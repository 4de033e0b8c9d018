#pragma once
// Memory for parsing one large XML document, with a bound. A KML project of a
// million placemarks makes a tree of a few hundred megabytes out of small
// pieces; taking them from one region backed by huge pages, where the system
// offers them, spares hundreds of thousands of page faults. A text of tiny
// elements makes a tree many times its size: the bound stops it.
#include <cstddef>

namespace velamira {

// While alive, the XML parser's allocations on the constructing thread come
// from a region of `limit` bytes; past the limit they fail, and the parser
// then reports that it ran out of memory. Everything is given back when the
// arena ends. The document parsed with it must end before it does.
class KmlParseArena {
public:
    explicit KmlParseArena(std::size_t limit);
    ~KmlParseArena();
    KmlParseArena(const KmlParseArena &) = delete;
    KmlParseArena &operator=(const KmlParseArena &) = delete;

    void *allocate(std::size_t size); // nullptr past the limit
    bool owns(const void *p) const;
    std::size_t used() const { return used_; }

private:
    char *base_ = nullptr; // the region, or null when the system gave none
    std::size_t limit_ = 0;
    std::size_t used_ = 0; // counted in the heap too when there is no region
    KmlParseArena *outer_ = nullptr;
};

} // namespace velamira
