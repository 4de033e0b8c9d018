#pragma once
// Recognition of one WGS84 point in copied text: a coordinate pair, a
// degrees-minutes-seconds pair or a Google Maps link.
#include "recognition/line_marks.h"

#include <QStringView>
#include <optional>

namespace velamira {

struct LatLon {
    double lat;
    double lon;
};

// The first two degrees-minutes-seconds values of `line` (47°39'05.3"N,
// 47 39 05,3 N, 47:39:05.3N ...) as latitude and longitude, in whichever
// order they stand; nothing unless one is N/S and the other E/W. The letters
// may also stand in front of the values (N 47 39 05.3 E 22 28 32).
std::optional<LatLon> _dms_pair(QStringView line);

// Whether a line with the ASCII letters `letters` (see LineMarks) may hold
// the pair of _dms_pair: one value needs N or S, the other E or W.
// _dms_pair finds nothing in a line that may not.
bool may_hold_dms_letters(LetterSet letters);

// One point in `text`: a link pin (!3d..!4d..), a degrees-minutes-seconds
// pair, a query key (q=, query=, ll=, sll=, center=), a map view (@lat,lon),
// a place path (/place/lat,lon) or any two numbers, tried in this order.
// No range check: the first pair found is the point. An unpaired surrogate
// reads as U+FFFD.
std::optional<LatLon> parse_latlon(QStringView text);

} // namespace velamira
