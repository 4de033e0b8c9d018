#include "formats/dxf_buffer.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace velamira {

namespace {
constexpr int MAX_STRING_BYTES = DXF_MAX_TEXT_BYTES;
constexpr std::size_t CODE_ROOM = 8;
constexpr std::size_t NUMBER_ROOM = 40;
} // namespace

void DxfBuffer::reserve(std::size_t capacity)
{
    if (capacity <= capacity_)
        return;
    // Not value-initialised: the bytes are always written before they are read.
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (size_ > 0)
        std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = capacity;
}

void DxfBuffer::grow(std::size_t n)
{
    reserve(std::max({capacity_ * 2, size_ + n, std::size_t(4096)}));
}

char *dxf_code_line(char *out, int code)
{
    // Right-aligned in three columns, as AutoCAD writes them.
    if (code >= 0 && code < 10) {
        *out++ = ' ';
        *out++ = ' ';
    } else if (code >= 10 && code < 100) {
        *out++ = ' ';
    }
    out = std::to_chars(out, out + 7, code).ptr;
    *out++ = '\n'; // LF alone: readers take either, and a large drawing is 8 % smaller
    return out;
}

char *dxf_real_line(char *out, double value)
{
    char *const begin = out;
    char *end = std::to_chars(out, out + 32, value).ptr;
    // Every real carries a point, as AutoCAD writes them; a strict reader
    // could take "12" for an integer.
    const char *p = begin;
    while (p != end && *p != '.' && *p != 'e')
        ++p;
    if (p == end) {
        *end++ = '.';
        *end++ = '0';
    }
    *end++ = '\n';
    return end;
}

char *dxf_handle_line(char *out, unsigned long long value)
{
    // As many digits as the highest set nibble needs, filled from the last.
    const int digits = int((std::bit_width(value | 1) + 3) / 4);
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[i] = "0123456789ABCDEF"[value & 0xF];
    out[digits] = '\n';
    return out + digits + 1;
}

char *dxf_text_line(char *out, QStringView value)
{
    // Short ASCII texts (layer names, tags, point numbers) skip the conversion.
    if (value.size() <= MAX_STRING_BYTES) {
        char *p = out;
        const char16_t *u = value.utf16();
        const char16_t *const u_end = u + value.size();
        for (; u != u_end && *u < 0x80; ++u)
            *p++ = (*u == '\r' || *u == '\n') ? ' ' : char(*u);
        if (u == u_end) {
            *p++ = '\n';
            return p;
        }
    }
    QByteArray bytes = value.toUtf8();
    if (bytes.size() > MAX_STRING_BYTES) {
        qsizetype cut = MAX_STRING_BYTES;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut; // never split a multi-byte character
        bytes.truncate(cut);
    }
    for (const char ch : bytes)
        *out++ = (ch == '\r' || ch == '\n') ? ' ' : ch;
    *out++ = '\n';
    return out;
}

void DxfBuffer::text(int code, QStringView value)
{
    advance_to(dxf_text_line(dxf_code_line(room(CODE_ROOM + MAX_STRING_BYTES + 1), code), value));
}

void DxfBuffer::ascii(int code, std::string_view value)
{
    char *p = dxf_code_line(room(CODE_ROOM + value.size() + 1), code);
    std::memcpy(p, value.data(), value.size());
    p += value.size();
    *p++ = '\n';
    advance_to(p);
}

void DxfBuffer::real(int code, double value)
{
    if (!std::isfinite(value)) {
        all_finite_ = false;
        value = 0;
    }
    advance_to(dxf_real_line(dxf_code_line(room(CODE_ROOM + NUMBER_ROOM), code), value));
}

void DxfBuffer::integer(int code, long long value)
{
    char *p = dxf_code_line(room(CODE_ROOM + NUMBER_ROOM), code);
    p = std::to_chars(p, p + 24, value).ptr;
    *p++ = '\n';
    advance_to(p);
}

void DxfBuffer::handle(int code, unsigned long long value)
{
    advance_to(dxf_handle_line(dxf_code_line(room(CODE_ROOM + NUMBER_ROOM), code), value));
}

void DxfBuffer::point(int code, const DxfVec3 &p)
{
    real(code, p.x);
    real(code + 10, p.y);
    real(code + 20, p.z);
}

void DxfBuffer::point2(int code, double x, double y)
{
    real(code, x);
    real(code + 10, y);
}

void DxfBuffer::raw(std::string_view bytes)
{
    char *p = room(bytes.size());
    std::memcpy(p, bytes.data(), bytes.size());
    advance_to(p + bytes.size());
}

} // namespace velamira
