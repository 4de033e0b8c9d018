/*
 * Packs each result into a variable-length record and unpacks it again by position. A record holds
 * a flags byte, the coordinates, the optional values the flags announce, then the texts with their
 * lengths. append() writes that layout, the constructor steps over it to index the records, and
 * at() reads it back, so a change to one needs the same change in the other two. Numbers are
 * stored as the machine's own bytes, for use in memory.
 */
#include "formats/packed_results.h"

#include <algorithm>
#include <cstring>

namespace velamira {

namespace {

// The flags byte that starts a record: what follows it.
enum : std::uint8_t {
    HEIGHT = 1,        // the point's height
    SOURCE = 2,        // the point converted, east and north
    SOURCE_HEIGHT = 4, // and its height
    NAME_LATIN1 = 8,   // the name one byte a character, else UTF-8
    DESC_LATIN1 = 16,
    DESC = 32, // a description (most points have none)
};

template <class T> void put(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// Records have no alignment, so the value is copied out with memcpy rather than read through a
// cast pointer; p then moves past it.
template <class T> T get(const char *&p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// Lengths seven bits a byte, low bits first: one byte for a short name.
void put_length(QByteArray &out, std::size_t n)
{
    // The high bit says that more bytes follow: 300 becomes 0xAC 0x02, which get_length reads as
    // 44 + (2 << 7).
    while (n >= 0x80) {
        out.append(char(0x80 | (n & 0x7f)));
        n >>= 7;
    }
    out.append(char(n));
}

std::size_t get_length(const char *&p)
{
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        n |= std::size_t(byte & 0x7f) << shift;
        if (byte < 0x80)
            return n;
    }
}

bool latin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// The length counts bytes in both encodings, which lets skip_text pass a text without knowing
// which one was used.
void put_text(QByteArray &out, QStringView text, bool one_byte)
{
    if (!one_byte) {
        const QByteArray utf8 = text.toUtf8();
        put_length(out, std::size_t(utf8.size()));
        out.append(utf8);
        return;
    }
    put_length(out, std::size_t(text.size()));
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *p = out.data() + at;
    for (const QChar c : text)
        *p++ = char(c.unicode());
}

QString get_text(const char *&p, bool one_byte)
{
    const auto n = qsizetype(get_length(p));
    QString text = one_byte ? QString::fromLatin1(p, n) : QString::fromUtf8(p, n);
    p += n;
    return text;
}

// Steps over a text put by put_text.
void skip_text(const char *&p)
{
    // get_length moves p past the length first, since the right side of += is evaluated before the
    // left; the addition then skips the text itself.
    p += get_length(p);
}

} // namespace

void PackedResults::append(QByteArray &out, QStringView name, const Point &point, QStringView desc,
                           const std::optional<Point> &source)
{
    // An empty text counts as Latin-1, so a point with a height, an ASCII name and no description
    // gets 1 + 8 + 16 = 25; at() ignores DESC_LATIN1 when DESC is unset.
    const bool name1 = latin1(name), desc1 = latin1(desc);
    const std::uint8_t flags = (point.height ? HEIGHT : 0) | (source ? SOURCE : 0) |
                               (source && source->height ? SOURCE_HEIGHT : 0) |
                               (name1 ? NAME_LATIN1 : 0) | (desc1 ? DESC_LATIN1 : 0) |
                               (desc.isEmpty() ? 0 : DESC);
    put(out, flags);
    put(out, point.east);
    put(out, point.north);
    if (point.height)
        put(out, *point.height);
    if (source) {
        put(out, source->east);
        put(out, source->north);
        if (source->height)
            put(out, *source->height);
    }
    put_text(out, name, name1);
    if (!desc.isEmpty())
        put_text(out, desc, desc1);
}

PackedResults::PackedResults(std::vector<QByteArray> chunks) : chunks_(std::move(chunks))
{
    // Walks each chunk once to find where its records start.
    for (QByteArray &chunk : chunks_) {
        // Gives back the spare capacity left from growing; it may move the bytes, so it comes
        // before any pointer is taken.
        chunk.squeeze();
        first_.push_back(offsets_.size());
        const char *p = chunk.constData();
        const char *end = p + chunk.size();
        while (p < end) {
            // Offsets are 32 bits wide, so a chunk has to stay under 4 GiB.
            offsets_.push_back(std::uint32_t(p - chunk.constData()));
            const std::uint8_t flags = get<std::uint8_t>(p);
            // East and north take 16 bytes, a height 8 and a source 16 more.
            p += 16 + ((flags & HEIGHT) ? 8 : 0) + ((flags & SOURCE) ? 16 : 0) +
                 ((flags & SOURCE_HEIGHT) ? 8 : 0);
            skip_text(p);
            if (flags & DESC)
                skip_text(p);
        }
    }
}

const ResultRecord &PackedResults::at(std::size_t i, ResultRecord &r) const
{
    // Finds the last chunk whose first result is not after i. An empty chunk shares its start with
    // the next one: with starts 0, 3, 3, result 3 is found in chunk 2.
    const std::size_t chunk =
        std::size_t(std::upper_bound(first_.begin(), first_.end(), i) - first_.begin()) - 1;
    const char *p = chunks_[chunk].constData() + offsets_[i];
    const std::uint8_t flags = get<std::uint8_t>(p);
    r.point.east = get<double>(p);
    r.point.north = get<double>(p);
    r.point.height = (flags & HEIGHT) ? std::optional<double>(get<double>(p)) : std::nullopt;
    // The scratch record is reused, so an absent source, height or description is cleared, or the
    // previous result's would remain.
    r.source.reset();
    if (flags & SOURCE) {
        Point s;
        s.east = get<double>(p);
        s.north = get<double>(p);
        if (flags & SOURCE_HEIGHT)
            s.height = get<double>(p);
        r.source = s;
    }
    r.name = get_text(p, flags & NAME_LATIN1);
    if (flags & DESC)
        r.desc = get_text(p, flags & DESC_LATIN1);
    else
        r.desc.clear();
    return r;
}

} // namespace velamira
