#pragma once
// The vertices of a drawing's paths, in blocks of a fixed size: the storage
// grows one block at a time and never copies what it holds, so a drawing of
// tens of millions of vertices never holds them twice while it grows.
#include "formats/dxf_buffer.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace velamira {

class DxfVertices {
public:
    static constexpr std::size_t BLOCK_SHIFT = 16;
    static constexpr std::size_t BLOCK = std::size_t(1) << BLOCK_SHIFT; // 1.5 MiB
    static constexpr std::size_t BLOCK_BYTES = BLOCK * sizeof(DxfVec3);

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = DxfVec3;
        using difference_type = std::ptrdiff_t;
        using pointer = const DxfVec3 *;
        using reference = const DxfVec3 &;

        const_iterator() = default;
        const_iterator(const DxfVertices *store, std::size_t i) : store_(store), i_(i) {}
        reference operator*() const { return (*store_)[i_]; }
        pointer operator->() const { return &(*store_)[i_]; }
        reference operator[](difference_type n) const { return (*store_)[i_ + std::size_t(n)]; }
        const_iterator &operator++() { return ++i_, *this; }
        const_iterator operator++(int) { return {store_, i_++}; }
        const_iterator &operator--() { return --i_, *this; }
        const_iterator operator--(int) { return {store_, i_--}; }
        const_iterator &operator+=(difference_type n) { return i_ += std::size_t(n), *this; }
        const_iterator &operator-=(difference_type n) { return i_ -= std::size_t(n), *this; }
        const_iterator operator+(difference_type n) const { return {store_, i_ + std::size_t(n)}; }
        const_iterator operator-(difference_type n) const { return {store_, i_ - std::size_t(n)}; }
        difference_type operator-(const const_iterator &o) const
        {
            return difference_type(i_) - difference_type(o.i_);
        }
        bool operator==(const const_iterator &o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator &o) const { return i_ != o.i_; }
        bool operator<(const const_iterator &o) const { return i_ < o.i_; }

    private:
        const DxfVertices *store_ = nullptr;
        std::size_t i_ = 0;
    };

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Vertices the blocks held now take without growing.
    std::size_t capacity() const { return blocks_.size() * BLOCK; }
    // The memory held: the blocks and the list of them.
    std::size_t bytes_held() const
    {
        return blocks_.size() * BLOCK_BYTES + blocks_.capacity() * sizeof(blocks_[0]);
    }

    const DxfVec3 &operator[](std::size_t i) const
    {
        return blocks_[i >> BLOCK_SHIFT][i & (BLOCK - 1)];
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    void push_back(const DxfVec3 &v)
    {
        if (size_ == capacity())
            blocks_.emplace_back(new DxfVec3[BLOCK]);
        blocks_[size_ >> BLOCK_SHIFT][size_ & (BLOCK - 1)] = v;
        ++size_;
    }
    // Drops the vertices from `size` on, keeping the blocks.
    void truncate(std::size_t size) { size_ = size < size_ ? size : size_; }

private:
    std::vector<std::unique_ptr<DxfVec3[]>> blocks_;
    std::size_t size_ = 0;
};

// The vertices of one path, as a range.
class DxfPathVertices {
public:
    DxfPathVertices(const DxfVertices &store, std::size_t first, std::size_t count)
        : store_(&store), first_(first), count_(count)
    {
    }
    std::size_t size() const { return count_; }
    const DxfVec3 &operator[](std::size_t k) const { return (*store_)[first_ + k]; }
    DxfVertices::const_iterator begin() const { return {store_, first_}; }
    DxfVertices::const_iterator end() const { return {store_, first_ + count_}; }

private:
    const DxfVertices *store_;
    std::size_t first_;
    std::size_t count_;
};

} // namespace velamira
