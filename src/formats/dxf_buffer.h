#pragma once
// DXF group-code/value pairs appended as text lines to a growing byte buffer.
// Every byte of a drawing is formatted here, whether it goes through
// DxfEmitter or is made in parallel chunks, so both give the same bytes.
// Nothing here depends on the locale.
#include <QStringView>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace velamira {

// The longest text value CAD readers take, in UTF-8 bytes.
inline constexpr int DXF_MAX_TEXT_BYTES = 255;

struct DxfVec3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

class DxfBuffer {
public:
    DxfBuffer() = default;
    explicit DxfBuffer(std::size_t capacity) { reserve(capacity); }

    // A text value from the user. CR and LF become spaces (a value is one
    // line) and the UTF-8 form is cut to 255 bytes at a character boundary,
    // the longest string that CAD readers take.
    void text(int code, QStringView value);
    // A fixed ASCII value of the program itself (names, markers, keywords).
    void ascii(int code, std::string_view value);
    // Shortest text that reads back to the same double, always with '.'.
    // NaN and infinity are written as 0 and remembered, see all_finite().
    void real(int code, double value);
    void integer(int code, long long value);
    // Uppercase hexadecimal; 0 is the null handle.
    void handle(int code, unsigned long long value);
    // Codes code, code + 10 and code + 20 (e.g. 10/20/30).
    void point(int code, const DxfVec3 &p);
    // Codes code and code + 10 (e.g. 12/22).
    void point2(int code, double x, double y);
    // Bytes made earlier by these functions, copied as they are.
    void raw(std::string_view bytes);

    // False once real() was given NaN or infinity, or mark_not_finite() called
    // by a caller that wrote such a number as 0 itself.
    bool all_finite() const { return all_finite_; }
    void mark_not_finite() { all_finite_ = false; }

    const char *data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_.get(), size_}; }
    // Empties the buffer and keeps its memory.
    void clear() { size_ = 0; }
    // Drops the bytes after the first `size`.
    void truncate(std::size_t size) { size_ = size < size_ ? size : size_; }
    void reserve(std::size_t capacity);

    // Where the next `n` bytes go; advance_to() then tells where they ended.
    char *room(std::size_t n)
    {
        if (size_ + n > capacity_)
            grow(n);
        return data_.get() + size_;
    }
    void advance_to(char *end) { size_ = std::size_t(end - data_.get()); }

private:
    void grow(std::size_t n);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool all_finite_ = true;
};

// Building blocks of the functions above for callers that format many values
// into room() they reserved: each writes one line with its LF and returns the
// end. A code line takes at most 8 bytes, a real 32 (finite values only), a
// handle 17 and a text value DXF_MAX_TEXT_BYTES + 1.
char *dxf_code_line(char *out, int code);
char *dxf_real_line(char *out, double finite_value);
char *dxf_handle_line(char *out, unsigned long long value);
char *dxf_text_line(char *out, QStringView value);

} // namespace velamira
