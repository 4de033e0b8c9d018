#pragma once
// One successful conversion of one table row.
#include "points/point.h"

#include <QString>
#include <optional>
#include <vector>

namespace velamira {

// The point is in the conversion's target system. Numbers are kept at full
// precision; only shown and written texts are rounded.
struct ResultRecord {
    QString name; // never empty: a nameless row gets its position + 1
    Point point;
    QString desc; // trimmed, possibly empty
    // The point converted, in the source system: writers that need the
    // point in that system take it as read rather than turn the result back.
    std::optional<Point> source;
};

using ResultList = std::vector<ResultRecord>;

} // namespace velamira
