#include "formats/dxf_emitter.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace velamira {

namespace {
constexpr int MAX_STRING_BYTES = 255;
}

void DxfEmitter::end_line()
{
    out_.append("\r\n", 2);
}

void DxfEmitter::code(int c)
{
    // Right-aligned in three columns, as AutoCAD writes them.
    char buffer[16];
    char *p = buffer;
    if (c >= 0 && c < 10) {
        *p++ = ' ';
        *p++ = ' ';
    } else if (c >= 10 && c < 100) {
        *p++ = ' ';
    }
    p = std::to_chars(p, buffer + sizeof buffer, c).ptr;
    out_.append(buffer, p - buffer);
    end_line();
}

void DxfEmitter::text(int c, const QString &value)
{
    code(c);
    QByteArray bytes = value.toUtf8();
    if (bytes.size() > MAX_STRING_BYTES) {
        qsizetype cut = MAX_STRING_BYTES;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut; // never split a multi-byte character
        bytes.truncate(cut);
    }
    for (char &ch : bytes)
        if (ch == '\r' || ch == '\n')
            ch = ' ';
    out_.append(bytes);
    end_line();
}

void DxfEmitter::ascii(int c, const char *value)
{
    code(c);
    out_.append(value, qsizetype(std::strlen(value)));
    end_line();
}

void DxfEmitter::real(int c, double value)
{
    code(c);
    if (!std::isfinite(value)) {
        all_finite_ = false;
        value = 0;
    }
    char buffer[32];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, end - buffer);
    // Every real carries a point, as AutoCAD writes them; a strict reader
    // could take "12" for an integer.
    if (!std::memchr(buffer, '.', end - buffer) && !std::memchr(buffer, 'e', end - buffer))
        out_.append(".0", 2);
    end_line();
}

void DxfEmitter::integer(int c, long long value)
{
    code(c);
    char buffer[24];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, end - buffer);
    end_line();
}

void DxfEmitter::handle(int c, unsigned long long value)
{
    code(c);
    char buffer[24];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    for (char *p = buffer; p != end; ++p)
        if (*p >= 'a' && *p <= 'f')
            *p = char(*p - 'a' + 'A');
    out_.append(buffer, end - buffer);
    end_line();
}

void DxfEmitter::point(int c, const DxfVec3 &p)
{
    real(c, p.x);
    real(c + 10, p.y);
    real(c + 20, p.z);
}

void DxfEmitter::point2(int c, double x, double y)
{
    real(c, x);
    real(c + 10, y);
}

} // namespace velamira
