#include "formats/kml_rows.h"

namespace velamira {

IncomingPoints kml_incoming_points(const KmlFeatures &features)
{
    IncomingPoints out;
    out.system = SystemId::wgs84;
    out.points.reserve(features.points.size());
    for (const KmlPoint &p : features.points) {
        const KmlPosition &at = p.position;
        // A KML position without a height says 0; the table leaves it empty.
        out.points.push_back(
            {p.name, {at.lon, at.lat, at.z != 0 ? std::optional(at.z) : std::nullopt}, {}});
    }
    return out;
}

} // namespace velamira
