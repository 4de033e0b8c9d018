#include "formats/packed_results.h"

#include <algorithm>
#include <atomic>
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

// Steps over a record put by append().
void skip_record(const char *&p)
{
    const std::uint8_t flags = get<std::uint8_t>(p);
    p += 16 + ((flags & HEIGHT) ? 8 : 0) + ((flags & SOURCE) ? 16 : 0) +
         ((flags & SOURCE_HEIGHT) ? 8 : 0);
    skip_text(p);
    if (flags & DESC)
        skip_text(p);
}

// Records are found by pieces of this many: the writers ask for results in
// ranges of a few thousand, each thread its own.
constexpr int PIECE_RECORDS = 1024;

// The piece a thread read last, with where each of its records starts.
struct PieceCache {
    std::uint64_t owner = 0; // the list's id_, 0 for none
    std::size_t piece = 0;
    QByteArray bytes;
    std::vector<std::uint32_t> offsets;
};

std::uint64_t new_id()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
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

PackedResults::PackedResults(qsizetype memory) : spool_(memory), id_(new_id()) {}

PackedResults::PackedResults(std::vector<QByteArray> chunks, qsizetype memory)
    : PackedResults(memory)
{
    for (QByteArray &chunk : chunks)
        add(std::move(chunk));
}

void PackedResults::add(QByteArray &&chunk)
{
    chunk.squeeze();
    const qint64 at = spool_.size();
    const char *start = chunk.constData();
    const char *end = start + chunk.size();
    for (const char *p = start; p < end;) {
        Piece piece{count_, at + (p - start), 0};
        for (int n = 0; n < PIECE_RECORDS && p < end; ++n, ++count_)
            skip_record(p);
        piece.bytes = qsizetype(at + (p - start) - piece.offset);
        pieces_.push_back(piece);
    }
    spool_.append(std::move(chunk));
}

const ResultRecord &PackedResults::at(std::size_t i, ResultRecord &r) const
{
    thread_local PieceCache cache;
    if (cache.owner != id_ || i < pieces_[cache.piece].first ||
        (cache.piece + 1 < pieces_.size() && i >= pieces_[cache.piece + 1].first)) {
        const auto piece = std::size_t(
            std::upper_bound(pieces_.begin(), pieces_.end(), i,
                             [](std::size_t n, const Piece &c) { return n < c.first; }) -
            pieces_.begin() - 1);
        const Piece &c = pieces_[piece];
        cache.owner = id_;
        cache.piece = piece;
        cache.bytes = spool_.read(c.offset, c.bytes);
        // Only a temporary file that can no longer be read gives nothing.
        if (cache.bytes.size() != c.bytes)
            qFatal("velamira: cannot read back the packed results");
        cache.offsets.clear();
        for (const char *p = cache.bytes.constData(), *end = p + cache.bytes.size(); p < end;
             skip_record(p))
            cache.offsets.push_back(std::uint32_t(p - cache.bytes.constData()));
    }
    const char *p = cache.bytes.constData() + cache.offsets[i - pieces_[cache.piece].first];
    const std::uint8_t flags = get<std::uint8_t>(p);
    r.point.east = get<double>(p);
    r.point.north = get<double>(p);
    r.point.height = (flags & HEIGHT) ? std::optional<double>(get<double>(p)) : std::nullopt;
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
