#pragma once
// Where the points of this program lie: Romania, in the coordinates of each
// mode. When a line can be read two ways, the reading that gives a point
// here wins over one that does not.
#include "recognition/bulk.h"

#include <QStringView>
#include <optional>

namespace velamira {

// Mode Wgs84: latitude 43.5..48.5 and longitude 20..30.5. Mode Stereo: `a`
// the easting within 100000..900000 and `b` the northing within
// 200000..800000 m, the official grid's extent rounded outwards. A height,
// when there is one, lies within -500..5000 m.
// Inline: every line with numbers asks it for each of its readings.
inline bool in_point_area(BulkMode mode, double a, double b, std::optional<double> z)
{
    if (z && !(*z >= -500 && *z <= 5000))
        return false;
    if (mode == BulkMode::Wgs84)
        return a >= 43.5 && a <= 48.5 && b >= 20 && b <= 30.5;
    return a >= 100000 && a <= 900000 && b >= 200000 && b <= 800000;
}

inline bool in_point_area(BulkMode mode, const BulkItem &item)
{
    return in_point_area(mode, item.a, item.b, item.z);
}

// Whether `line`, read by fields at `separator` (see split_fields), has two
// fields whose numbers could be a point's two coordinates in the area of
// `mode`: without them no columns' reading of the line lies there, which
// spares splitting the line and trying the readings one by one. `quoted`
// tells whether the line has a double quote.
bool may_hold_area_fields(QStringView line, char16_t separator, bool quoted, BulkMode mode);

} // namespace velamira
