#pragma once
// How the points of a KML/KMZ file enter the table.
#include "formats/kml_reader.h"
#include "points/add_points.h"

namespace velamira {

// The points of `features`, in WGS84, in file order: each with its name
// (empty when it has none) and its height, unknown when it is 0.
IncomingPoints kml_incoming_points(const KmlFeatures &features);

} // namespace velamira
