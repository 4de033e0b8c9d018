/*
 * Repairs the bytes of a KML document and drops its namespaces, and offers the decoding and
 * trimming that go with this. make_valid_utf8() has to run first: strip_element_prefixes() and
 * trimmed() read characters through next_code_point(), which trusts each lead byte. Repair is the
 * one step that can lengthen the text, so it builds a second buffer, bounded by `room`. The two
 * strippers only shorten it: they slide the kept stretches down inside the same buffer, tracked by
 * a read and a write offset, and truncate at the end.
 */
#include "formats/kml_text.h"

#include "formats/device_write.h"

#include <QChar>
#include <algorithm>
#include <cstring>
#include <functional>

namespace velamira::kml_text {

// The lead byte tells how many continuation bytes follow, and each adds six bits: C8 99 gives
// 0x08, then (0x08 << 6) | 0x19 = U+0219. The loop also stops at the end of `s`, so a cut sequence
// is not read past it, and i moves by at least one, which the scanning loops need in order to end.
char32_t decode_code_point(std::string_view s, size_t &i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    ++i;
    for (; extra > 0 && i < s.size(); --extra, ++i)
        c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

// is_space() settles the ASCII blanks itself, so they are absent here. The range stops at U+200A:
// the zero width space U+200B does not count.
bool is_unicode_space(char32_t c)
{
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_unicode_word(char32_t c)
{
    return QChar::isLetterOrNumber(c);
}

namespace {

// Length of the well-formed sequence at s[i], or 0 with `bad` = the length of
// its maximal ill-formed part.
int sequence_length(const unsigned char *s, size_t i, size_t n, size_t &bad)
{
    const unsigned char b = s[i];
    int len = 0;
    // E0 and F0 raise the lower bound to refuse overlong forms, ED lowers the upper one to refuse
    // surrogates, and F4 lowers it to refuse values above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        // 80 to C1 and F5 to FF cannot start a sequence, so the byte is bad by itself.
        bad = 1;
        return 0;
    }
    for (int k = 1; k < len; ++k) {
        const bool in_range = i + k < n && (k == 1 ? s[i + k] >= lo && s[i + k] <= hi
                                                   : s[i + k] >= 0x80 && s[i + k] <= 0xBF);
        if (!in_range) {
            // The k bytes before the failing one form the bad part; the failing byte is looked at
            // again on its own. In E2 82 41, k is 2, so one replacement covers E2 82 and the
            // letter A survives.
            bad = size_t(k);
            return 0;
        }
    }
    return len;
}

bool forbidden_control(unsigned char b)
{
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r';
}

// True when one of the 8 bytes is >= 0x80 or < 0x20.
bool needs_a_look(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    // With all bytes from 0x20 to 0x7F no subtraction borrows and no high bit is set. A byte below
    // 0x20 borrows and may disturb its neighbour, but the answer is then true anyway.
    return ((word - ones * 0x20) | word) & highs;
}

} // namespace

QString too_large_to_read(qint64 budget)
{
    return QStringLiteral("Documentul KML e prea mare: citirea lui ar ocupa peste %1 MiB de "
                          "memorie, cât poate folosi VelaMira.")
        .arg(budget >> 20);
}

// One pass over the text; well-formed input is never copied. `bytes` is assigned only after the
// whole scan succeeds, so a refusal leaves it as it was.
bool make_valid_utf8(QByteArray &bytes, QString *error, qint64 room, qint64 budget)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    const size_t n = size_t(bytes.size());
    QByteArray fixed; // built only from the first ill-formed sequence on
    bool fixing = false;
    size_t copied = 0; // s[0, copied) is in `fixed`
    size_t line = 1;
    size_t i = 0;
    while (i < n) {
        // Eight plain bytes are skipped at once. A line feed is below 0x20 and stops this
        // shortcut, so `line` stays exact for the error message.
        if (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, s + i, 8);
            if (!needs_a_look(word)) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = s[i];
        if (b < 0x80) {
            if (b == '\n')
                ++line;
            else if (forbidden_control(b))
                return fail(error, QStringLiteral("XML invalid: caracter de control nepermis "
                                                  "(cod %1) pe linia %2.")
                                       .arg(int(b))
                                       .arg(line));
            ++i;
            continue;
        }
        size_t bad = 0;
        const int len = sequence_length(s, i, n, bad);
        if (len > 0) {
            i += size_t(len);
            continue;
        }
        if (!fixing) {
            fixing = true;
            // All it may need, so that it is never copied to grow: pages
            // that stay unwritten cost nothing.
            fixed.reserve(qsizetype(std::min<qint64>(3 * qint64(n), room)));
        }
        // Each replacement may make the text longer by two bytes.
        if (qint64(fixed.size()) + qint64(i - copied) + 3 + qint64(n - i - bad) > room)
            return fail(error, too_large_to_read(budget));
        // Copies the good run since the last repair, then U+FFFD. For 61 FF 62 this gives 61 EF BF
        // BD, and the 62 is added after the loop: five bytes, just what the check above counted.
        fixed.append(reinterpret_cast<const char *>(s + copied), qsizetype(i - copied));
        fixed.append("\xEF\xBF\xBD");
        i += bad;
        copied = i;
    }
    // `s` points into `bytes`, so the last run must be copied before `bytes` is replaced.
    if (fixing) {
        fixed.append(reinterpret_cast<const char *>(s + copied), qsizetype(n - copied));
        bytes = std::move(fixed);
    }
    return true;
}

// The blank before a declaration stays, and prefixed declarations such as xmlns:gx are kept,
// because the marker wants the equals sign directly after xmlns.
void strip_default_namespaces(QByteArray &text)
{
    static constexpr std::string_view marker = "xmlns=\"";
    // Boyer-Moore-Horspool: a plain search would stop at every 'x'.
    static const std::boyer_moore_horspool_searcher searcher(marker.begin(), marker.end());
    const std::string_view s(text.constData(), size_t(text.size()));
    auto find_marker = [&](size_t from) {
        const auto hit = std::search(s.begin() + from, s.end(), searcher);
        return hit == s.end() ? std::string_view::npos : size_t(hit - s.begin());
    };
    char *data = nullptr; // detached only when something is deleted
    size_t write = 0, read = 0, from = 0;
    while (true) {
        const size_t p = find_marker(from);
        if (p == std::string_view::npos)
            break;
        const size_t q = s.find('"', p + marker.size());
        if (q == std::string_view::npos)
            break; // no closing quote here, nor after any later declaration
        if (q == p + marker.size()) {
            from = p + 1; // xmlns="" : the value needs one character
            continue;
        }
        if (!data)
            data = text.data();
        // `write` never passes `read`, and searching resumes at `read`, so the moves do not
        // disturb text still to be searched.
        std::memmove(data + write, data + read, p - read);
        write += p - read;
        read = from = q + 1;
    }
    if (!data)
        return;
    std::memmove(data + write, data + read, s.size() - read);
    text.truncate(qsizetype(write + s.size() - read));
}

// For "</gx:Track" j is 2 and k stops at the colon, 4: "</" is kept and copying resumes at 5,
// giving "</Track". Only the first prefix of a name goes, and attribute prefixes stay, since a
// match must begin at "<".
void strip_element_prefixes(QByteArray &text)
{
    char *data = text.data();
    const size_t n = size_t(text.size());
    const std::string_view s(data, n);
    size_t write = 0, read = 0, from = 0;
    while (from < n) {
        const void *hit = std::memchr(data + from, '<', n - from);
        if (!hit)
            break;
        const size_t p = size_t(static_cast<const char *>(hit) - data);
        size_t j = p + 1;
        if (j < n && s[j] == '/')
            ++j;
        size_t k = j;
        while (k < n) {
            // Decoding advances a separate index, so k still points at the first character that is
            // not part of the word, which is then tested for the colon.
            size_t next = k;
            if (!is_word(next_code_point(s, next)))
                break;
            k = next;
        }
        if (k == j || k >= n || s[k] != ':') {
            from = p + 1;
            continue;
        }
        // Keep "<" or "</", drop the prefix and its colon.
        if (write != read)
            std::memmove(data + write, data + read, j - read);
        write += j - read;
        read = from = k + 1;
    }
    // Each removal drops at least two bytes, a prefix character and the colon, so equal offsets
    // mean both are still 0.
    if (write == read)
        return; // nothing was removed
    std::memmove(data + write, data + read, n - read);
    text.truncate(qsizetype(write + n - read));
}

// Text of blanks only moves `begin` to the end, so the backward loop does not run and the result
// is empty.
QString trimmed(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        if (!is_space(next_code_point(text, next)))
            break;
        begin = next;
    }
    // Walk back over whole code points: continuation bytes are 10xxxxxx.
    size_t end = text.size();
    while (end > begin) {
        // A no-break space, C2 A0, is met at its last byte; stepping back to C2 lets it be decoded
        // whole.
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        size_t next = start;
        if (!is_space(next_code_point(text, next)))
            break;
        end = start;
    }
    return QString::fromUtf8(text.data() + begin, qsizetype(end - begin));
}

} // namespace velamira::kml_text
