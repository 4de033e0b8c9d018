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
    NAME_LATIN1 = 8,   // the name one byte a character, else UTF-16
    DESC_LATIN1 = 16,
};

template <class T> void put(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <class T> T get(const char *&p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

bool latin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

void put_text(QByteArray &out, QStringView text, bool one_byte)
{
    put(out, std::uint32_t(text.size()));
    if (one_byte) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char *p = out.data() + at;
        for (const QChar c : text)
            *p++ = char(c.unicode());
    } else {
        out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
}

QString get_text(const char *&p, bool one_byte)
{
    const qsizetype n = get<std::uint32_t>(p);
    QString text =
        one_byte ? QString::fromLatin1(p, n) : QString(reinterpret_cast<const QChar *>(p), n);
    p += one_byte ? n : 2 * n;
    return text;
}

} // namespace

void PackedResults::append(QByteArray &out, QStringView name, const Point &point, QStringView desc,
                           const std::optional<Point> &source)
{
    const bool name1 = latin1(name), desc1 = latin1(desc);
    const std::uint8_t flags = (point.height ? HEIGHT : 0) | (source ? SOURCE : 0) |
                               (source && source->height ? SOURCE_HEIGHT : 0) |
                               (name1 ? NAME_LATIN1 : 0) | (desc1 ? DESC_LATIN1 : 0);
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
    put_text(out, desc, desc1);
}

PackedResults::PackedResults(std::vector<QByteArray> chunks) : chunks_(std::move(chunks))
{
    // Walks each chunk once to find where its records start.
    for (QByteArray &chunk : chunks_) {
        chunk.squeeze();
        first_.push_back(offsets_.size());
        const char *p = chunk.constData();
        const char *end = p + chunk.size();
        while (p < end) {
            offsets_.push_back(std::uint32_t(p - chunk.constData()));
            const std::uint8_t flags = get<std::uint8_t>(p);
            p += 16 + ((flags & HEIGHT) ? 8 : 0) + ((flags & SOURCE) ? 16 : 0) +
                 ((flags & SOURCE_HEIGHT) ? 8 : 0);
            for (const bool one_byte : {bool(flags & NAME_LATIN1), bool(flags & DESC_LATIN1)}) {
                const std::uint32_t n = get<std::uint32_t>(p);
                p += one_byte ? n : 2 * std::size_t(n);
            }
        }
    }
}

const ResultRecord &PackedResults::at(std::size_t i, ResultRecord &r) const
{
    const std::size_t chunk =
        std::size_t(std::upper_bound(first_.begin(), first_.end(), i) - first_.begin()) - 1;
    const char *p = chunks_[chunk].constData() + offsets_[i];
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
    r.desc = get_text(p, flags & DESC_LATIN1);
    return r;
}

} // namespace velamira
