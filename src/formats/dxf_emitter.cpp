#include "formats/dxf_emitter.h"

#include "formats/device_write.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace velamira {

namespace {
constexpr int MAX_STRING_BYTES = DXF_MAX_TEXT_BYTES;
constexpr qsizetype CHUNK = 1 << 20;     // bytes handed to the device at once
constexpr qsizetype MAX_LINE = 2 * 1024; // longer than any value line we write
} // namespace

DxfEmitter::DxfEmitter()
{
    buffer_.resize(64 * 1024);
}

DxfEmitter::DxfEmitter(QIODevice *device) : device_(device)
{
    buffer_.resize(CHUNK + MAX_LINE);
}

void DxfEmitter::spill()
{
    if (failure_.isEmpty())
        write_all(device_, QByteArrayView(buffer_.constData(), used_), &failure_);
    used_ = 0; // after a failure the rest is dropped; finish() reports it
}

char *DxfEmitter::room(qsizetype n)
{
    if (used_ + n > buffer_.size()) {
        if (device_ && used_ > 0)
            spill();
        if (used_ + n > buffer_.size())
            buffer_.resize(qMax(buffer_.size() * 2, used_ + n));
    }
    return buffer_.data() + used_;
}

void DxfEmitter::line(const char *data, qsizetype size)
{
    // LF alone: readers take either LF or CR LF, and a large drawing is 8 %
    // smaller without the CRs.
    char *p = room(size + 1);
    std::memcpy(p, data, size_t(size));
    p[size] = '\n';
    used_ += size + 1;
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
    line(buffer, p - buffer);
}

void DxfEmitter::text(int c, const QString &value)
{
    code(c);
    // Short ASCII texts (layer names, tags, point numbers) skip the conversion.
    if (value.size() <= MAX_STRING_BYTES) {
        char ascii[MAX_STRING_BYTES];
        qsizetype n = 0;
        for (const QChar ch : value) {
            const char16_t u = ch.unicode();
            if (u >= 0x80)
                break;
            ascii[n++] = (u == '\r' || u == '\n') ? ' ' : char(u);
        }
        if (n == value.size()) {
            line(ascii, n);
            return;
        }
    }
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
    line(bytes.constData(), bytes.size());
}

void DxfEmitter::ascii(int c, const char *value)
{
    code(c);
    line(value, qsizetype(std::strlen(value)));
}

void DxfEmitter::real(int c, double value)
{
    code(c);
    if (!std::isfinite(value)) {
        all_finite_ = false;
        value = 0;
    }
    char buffer[40];
    char *end = std::to_chars(buffer, buffer + 32, value).ptr;
    // Every real carries a point, as AutoCAD writes them; a strict reader
    // could take "12" for an integer.
    if (!std::memchr(buffer, '.', size_t(end - buffer)) &&
        !std::memchr(buffer, 'e', size_t(end - buffer))) {
        *end++ = '.';
        *end++ = '0';
    }
    line(buffer, end - buffer);
}

void DxfEmitter::integer(int c, long long value)
{
    code(c);
    char buffer[24];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    line(buffer, end - buffer);
}

void DxfEmitter::handle(int c, unsigned long long value)
{
    code(c);
    char buffer[24];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    for (char *p = buffer; p != end; ++p)
        if (*p >= 'a' && *p <= 'f')
            *p = char(*p - 'a' + 'A');
    line(buffer, end - buffer);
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

bool DxfEmitter::finish(QString *error)
{
    if (device_ && used_ > 0)
        spill();
    if (!failure_.isEmpty())
        return fail(error, failure_);
    return true;
}

QByteArray DxfEmitter::take()
{
    QByteArray out = buffer_.left(used_);
    used_ = 0;
    return out;
}

} // namespace velamira
