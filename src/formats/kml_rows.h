#pragma once
// How the points of a KML/KMZ file become table rows.
#include "formats/kml_reader.h"
#include "points/converter.h"

namespace velamira {

// The texts a row receives for the point at position `index` (from 0) of
// KmlFeatures::points: its name, or index + 1 when it has none; latitude and
// longitude with 8 decimals; the height with 3 decimals, left empty when it
// is 0; no description.
RowTexts kml_point_texts(const KmlPoint &point, int index);

} // namespace velamira
