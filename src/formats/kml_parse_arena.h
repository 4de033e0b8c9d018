#pragma once
// Memory for parsing one large XML document. A KML project of a million
// placemarks makes a tree of several hundred megabytes out of small pieces;
// taking them from one region backed by huge pages, where the system offers
// them, spares hundreds of thousands of page faults.
#include <cstddef>

namespace velamira {

// While alive, the XML parser's allocations on the constructing thread come
// from a region of up to `capacity` bytes (or from the ordinary heap once it
// is used up); everything is given back when the arena ends. The document
// parsed with it must end before it does.
class KmlParseArena {
public:
    explicit KmlParseArena(std::size_t capacity);
    ~KmlParseArena();
    KmlParseArena(const KmlParseArena &) = delete;
    KmlParseArena &operator=(const KmlParseArena &) = delete;

    void *allocate(std::size_t size);
    bool owns(const void *p) const;

private:
    char *base_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    KmlParseArena *outer_ = nullptr;
};

} // namespace velamira
