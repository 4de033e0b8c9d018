#include "recognition/text_decode.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace velamira {

namespace {

constexpr char16_t REPLACEMENT = 0xfffd;

bool is_high_surrogate(char16_t c)
{
    return c >= 0xd800 && c <= 0xdbff;
}
bool is_low_surrogate(char16_t c)
{
    return c >= 0xdc00 && c <= 0xdfff;
}

// Length of the well-formed UTF-8 sequence led by `lead`, and the allowed
// range of its second byte (later bytes are always 80..BF). Zero for a byte
// that can't lead a sequence.
struct Lead {
    int length;
    unsigned char low;
    unsigned char high;
};

Lead lead_of(unsigned char b)
{
    if (b >= 0xc2 && b <= 0xdf)
        return {2, 0x80, 0xbf};
    if (b == 0xe0)
        return {3, 0xa0, 0xbf};
    if (b == 0xed)
        return {3, 0x80, 0x9f}; // no surrogates
    if (b >= 0xe1 && b <= 0xef)
        return {3, 0x80, 0xbf};
    if (b == 0xf0)
        return {4, 0x90, 0xbf};
    if (b >= 0xf1 && b <= 0xf3)
        return {4, 0x80, 0xbf};
    if (b == 0xf4)
        return {4, 0x80, 0x8f}; // nothing above U+10FFFF
    return {0, 0, 0};
}

// Decodes UTF-8 from `in` into `out`, which has room for `n` units; returns
// the number of bytes used. Unless `last`, a sequence or a CR cut off by the
// end of `in` is left for the next piece.
qsizetype utf8_to_utf16(const unsigned char *in, qsizetype n, bool last, char16_t *out,
                        qsizetype &o)
{
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII without CR, nearly all of a coordinate file, eight
        // bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            const std::uint64_t cr = word ^ 0x0d0d0d0d0d0d0d0dULL;
            const std::uint64_t has_cr = (cr - 0x0101010101010101ULL) & ~cr & 0x8080808080808080ULL;
            if ((word & 0x8080808080808080ULL) != 0 || has_cr != 0)
                break;
            for (int k = 0; k < 8; ++k)
                out[o + k] = char16_t(in[i + k]);
            o += 8;
            i += 8;
        }
        if (i == n)
            break;
        const unsigned char b = in[i];
        if (b < 0x80) {
            if (b == '\r') {
                if (i + 1 == n && !last)
                    break;
                out[o++] = u'\n';
                i += (i + 1 < n && in[i + 1] == '\n') ? 2 : 1;
            } else {
                out[o++] = b;
                ++i;
            }
            continue;
        }
        const Lead lead = lead_of(b);
        if (lead.length == 0) {
            out[o++] = REPLACEMENT;
            ++i;
            continue;
        }
        char32_t cp = b & (0xff >> (lead.length + 1));
        int k = 1;
        for (; k < lead.length && i + k < n; ++k) {
            const unsigned char c = in[i + k];
            const bool ok = k == 1 ? (c >= lead.low && c <= lead.high) : (c >= 0x80 && c <= 0xbf);
            if (!ok)
                break;
            cp = (cp << 6) | (c & 0x3f);
        }
        if (k < lead.length) {
            if (i + k == n && !last) // may go on in the next piece
                break;
            out[o++] = REPLACEMENT; // the maximal part seen so far is ill-formed
            i += k;
            continue;
        }
        if (cp >= 0x10000) {
            out[o++] = char16_t(0xd800 + ((cp - 0x10000) >> 10));
            out[o++] = char16_t(0xdc00 + ((cp - 0x10000) & 0x3ff));
        } else {
            out[o++] = char16_t(cp);
        }
        i += lead.length;
    }
    return i;
}

// The same for UTF-16 in the given byte order; `out` has room for n / 2 + 1
// units.
qsizetype utf16_to_utf16(const unsigned char *in, qsizetype n, bool last, bool big_endian,
                         char16_t *out, qsizetype &o)
{
    auto unit = [&](qsizetype at) {
        return big_endian ? char16_t(in[at] << 8 | in[at + 1]) : char16_t(in[at + 1] << 8 | in[at]);
    };
    qsizetype i = 0;
    while (i + 1 < n) {
        const char16_t c = unit(i);
        const bool next_known = i + 3 < n;
        if (c == u'\r' || is_high_surrogate(c)) {
            if (!next_known && !last)
                break;
            const char16_t next = next_known ? unit(i + 2) : 0;
            if (c == u'\r') {
                out[o++] = u'\n';
                i += next == u'\n' ? 4 : 2;
            } else if (is_low_surrogate(next)) {
                out[o++] = c;
                out[o++] = next;
                i += 4;
            } else {
                out[o++] = REPLACEMENT;
                i += 2;
            }
            continue;
        }
        out[o++] = is_low_surrogate(c) ? REPLACEMENT : c;
        i += 2;
    }
    if (i + 1 == n && last) { // an odd byte at the end
        out[o++] = REPLACEMENT;
        ++i;
    }
    return i;
}

// The same for UTF-32 in the given byte order; `out` has room for n / 2 + 1
// units. A value beyond U+10FFFF, a surrogate and 1 to 3 bytes left at the
// end become U+FFFD.
qsizetype utf32_to_utf16(const unsigned char *in, qsizetype n, bool last, bool big_endian,
                         char16_t *out, qsizetype &o)
{
    auto unit = [&](qsizetype at) {
        return big_endian ? char32_t(in[at]) << 24 | char32_t(in[at + 1]) << 16 |
                                char32_t(in[at + 2]) << 8 | char32_t(in[at + 3])
                          : char32_t(in[at + 3]) << 24 | char32_t(in[at + 2]) << 16 |
                                char32_t(in[at + 1]) << 8 | char32_t(in[at]);
    };
    qsizetype i = 0;
    while (i + 3 < n) {
        const char32_t c = unit(i);
        if (c == U'\r') {
            const bool next_known = i + 7 < n;
            if (!next_known && !last)
                break;
            out[o++] = u'\n';
            i += next_known && unit(i + 4) == U'\n' ? 8 : 4;
            continue;
        }
        if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
            out[o++] = REPLACEMENT;
        } else if (c >= 0x10000) {
            out[o++] = char16_t(0xd800 + ((c - 0x10000) >> 10));
            out[o++] = char16_t(0xdc00 + ((c - 0x10000) & 0x3ff));
        } else {
            out[o++] = char16_t(c);
        }
        i += 4;
    }
    if (i < n && last) { // a cut-off unit at the end
        out[o++] = REPLACEMENT;
        i = n;
    }
    return i;
}

enum class Sniffed { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// How many bytes of the start of a file its encoding is judged on: those
// before its first CR or LF from the fifth byte on (at least two UTF-16
// units; in UTF-16 BE with the byte that ends the unit), at most SNIFF_BYTES.
// Judging on this much and never more makes the verdict independent of how
// the input is cut into pieces, and lets a first line typed into a pipe be
// answered at once.
qsizetype sniff_length(QByteArrayView start)
{
    const qsizetype limit = std::min(start.size(), TextDecoder::SNIFF_BYTES);
    for (qsizetype i = 4; i < limit; ++i) {
        if (start[i] == '\n' || start[i] == '\r')
            return (i + 1) & ~qsizetype(1);
    }
    return TextDecoder::SNIFF_BYTES;
}

// The encoding of a file that starts with `start`, and the length of its mark.
std::pair<Sniffed, qsizetype> sniff(QByteArrayView start)
{
    if (start.startsWith("\xEF\xBB\xBF"))
        return {Sniffed::Utf8, 3};
    // Before UTF-16 LE, whose mark starts the same: a UTF-16 text does not
    // begin with U+0000.
    if (start.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        return {Sniffed::Utf32Le, 4};
    if (start.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return {Sniffed::Utf32Be, 4};
    if (start.startsWith("\xFF\xFE"))
        return {Sniffed::Utf16Le, 2};
    if (start.startsWith("\xFE\xFF"))
        return {Sniffed::Utf16Be, 2};
    const qsizetype units = std::min(start.size(), sniff_length(start)) / 2;
    if (units < 2)
        return {Sniffed::Utf8, 0};
    qsizetype nul_even = 0;
    qsizetype nul_odd = 0;
    for (qsizetype u = 0; u < units; ++u) {
        nul_even += start[2 * u] == '\0';
        nul_odd += start[2 * u + 1] == '\0';
    }
    if (nul_even == 0 && 2 * nul_odd >= units)
        return {Sniffed::Utf16Le, 0};
    if (nul_odd == 0 && 2 * nul_even >= units)
        return {Sniffed::Utf16Be, 0};
    return {Sniffed::Utf8, 0};
}

} // namespace

bool has_unpaired_surrogate(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if ((c & 0xf800) != 0xd800)
            continue;
        if (!is_high_surrogate(c) || i + 1 == n || !is_low_surrogate(text[i + 1].unicode()))
            return true;
        ++i;
    }
    return false;
}

QString repair_surrogates(QStringView text)
{
    QString fixed = text.toString();
    const qsizetype n = fixed.size();
    char16_t *p = reinterpret_cast<char16_t *>(fixed.data());
    for (qsizetype i = 0; i < n; ++i) {
        if ((p[i] & 0xf800) != 0xd800)
            continue;
        if (is_high_surrogate(p[i]) && i + 1 < n && is_low_surrogate(p[i + 1]))
            ++i;
        else
            p[i] = REPLACEMENT;
    }
    return fixed;
}

QString clean_entered_text(QStringView text)
{
    if (text.startsWith(QChar(0xfeff)))
        text = text.sliced(1);
    return repair_surrogates(text);
}

QString decode_utf8(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized); // never more units than bytes
    qsizetype o = 0;
    utf8_to_utf16(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), true,
                  reinterpret_cast<char16_t *>(text.data()), o);
    text.truncate(o);
    return text;
}

void TextDecoder::decode(QByteArrayView bytes, bool last, QString &out)
{
    QByteArray joined;
    if (!held_.isEmpty()) {
        joined = std::exchange(held_, QByteArray());
        joined.append(bytes);
        bytes = joined;
    }
    if (encoding_ == Encoding::Unknown) {
        if (!last && bytes.size() < sniff_length(bytes)) {
            held_ = bytes.toByteArray();
            return;
        }
        const auto [encoding, mark] = sniff(bytes);
        switch (encoding) {
        case Sniffed::Utf8: encoding_ = Encoding::Utf8; break;
        case Sniffed::Utf16Le: encoding_ = Encoding::Utf16Le; break;
        case Sniffed::Utf16Be: encoding_ = Encoding::Utf16Be; break;
        case Sniffed::Utf32Le: encoding_ = Encoding::Utf32Le; break;
        case Sniffed::Utf32Be: encoding_ = Encoding::Utf32Be; break;
        }
        bytes = bytes.sliced(mark);
    }

    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    const qsizetype base = out.size();
    out.resize(base + (encoding_ == Encoding::Utf8 ? n : n / 2 + 1));
    char16_t *dest = reinterpret_cast<char16_t *>(out.data()) + base;
    qsizetype o = 0;
    qsizetype used = 0;
    switch (encoding_) {
    case Encoding::Utf8: used = utf8_to_utf16(in, n, last, dest, o); break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        used = utf16_to_utf16(in, n, last, encoding_ == Encoding::Utf16Be, dest, o);
        break;
    case Encoding::Utf32Le:
    case Encoding::Utf32Be:
        used = utf32_to_utf16(in, n, last, encoding_ == Encoding::Utf32Be, dest, o);
        break;
    case Encoding::Unknown: break; // settled above
    }
    out.resize(base + o);
    if (used < n)
        held_ = bytes.sliced(used).toByteArray();
}

} // namespace velamira
