// Raw UTF-16 code units, stray surrogates included, given to single-point
// recognition and to bulk discovery in both modes: the results must equal
// those on the same text with every unpaired surrogate replaced by U+FFFD,
// and no name or description may carry a lone surrogate.
#include "recognition/bulk.h"
#include "recognition/latlon.h"
#include "recognition/text_decode.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool same_double(double x, double y)
{
    return std::memcmp(&x, &y, sizeof x) == 0;
}

bool same_point(const std::optional<velamira::LatLon> &x, const std::optional<velamira::LatLon> &y)
{
    if (x.has_value() != y.has_value())
        return false;
    return !x || (same_double(x->lat, y->lat) && same_double(x->lon, y->lon));
}

bool same_item(const velamira::BulkItem &x, const velamira::BulkItem &y)
{
    return x.name == y.name && same_double(x.a, y.a) && same_double(x.b, y.b) &&
           x.z.has_value() == y.z.has_value() && (!x.z || same_double(*x.z, *y.z)) &&
           x.desc == y.desc;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString raw(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(raw.data(), data, size / 2 * 2);
    const QString repaired = velamira::repair_surrogates(raw);
    check(!velamira::has_unpaired_surrogate(repaired));

    check(same_point(velamira::parse_latlon(raw), velamira::parse_latlon(repaired)));
    for (const velamira::BulkMode mode : {velamira::BulkMode::Wgs84, velamira::BulkMode::Stereo}) {
        const std::vector<velamira::BulkItem> got = velamira::parse_bulk(raw, mode);
        const std::vector<velamira::BulkItem> expected = velamira::parse_bulk(repaired, mode);
        check(got.size() == expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            check(same_item(got[i], expected[i]));
            check(!velamira::has_unpaired_surrogate(got[i].name));
            check(!velamira::has_unpaired_surrogate(got[i].desc));
        }
    }
    return 0;
}
