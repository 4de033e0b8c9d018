/*
 * Copies the points of KML features into one WGS84 batch for the table, in order; lines and
 * polygons are left out.
 */
#include "formats/kml_rows.h"

namespace velamira {

IncomingPoints kml_incoming_points(const KmlFeatures &features)
{
    IncomingPoints out;
    out.system = SystemId::wgs84;
    out.points.reserve(features.points.size());
    for (const KmlPoint &p : features.points) {
        const KmlPosition &at = p.position;
        out.points.push_back({p.name, {at.lon, at.lat, kml_height(at)}, {}});
    }
    return out;
}

} // namespace velamira
