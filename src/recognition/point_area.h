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
bool in_point_area(BulkMode mode, double a, double b, std::optional<double> z);

inline bool in_point_area(BulkMode mode, const BulkItem &item)
{
    return in_point_area(mode, item.a, item.b, item.z);
}

// Whether `text` has two runs of digits that could be the whole parts of a
// point's two coordinates in the area of `mode`: without them no reading of
// the text lies there, which spares trying the readings one by one.
bool may_hold_area_point(QStringView text, BulkMode mode);

} // namespace velamira
