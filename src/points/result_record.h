#pragma once
// One successful conversion of one table row.
#include <QString>
#include <vector>

namespace velamira {

// After WGS84 -> Stereo70: c1 easting, c2 northing (metres).
// After Stereo70 -> WGS84: c1 latitude, c2 longitude (degrees).
// Numbers are kept at full precision; only shown and written texts are rounded.
struct ResultRecord {
    QString name; // never empty: a nameless row gets its position + 1
    double c1 = 0;
    double c2 = 0;
    double z = 0; // 0 when the row's height is empty or unreadable
    QString desc; // trimmed, possibly empty
};

using ResultList = std::vector<ResultRecord>;

} // namespace velamira
