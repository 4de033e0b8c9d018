/*
 * Passes a parsed KML project on to become table rows or a DXF drawing, with the direction fixed
 * to WGS84 -> Stereo70 either way.
 */
#include "formats/kml_session.h"

#include "formats/kml_dxf.h"
#include "formats/kml_rows.h"
#include "points/table_rows.h"

namespace velamira {

AddSummary load_kml_points(Session &session, const KmlFeatures &features, std::size_t row_limit)
{
    // Zero means the points fit. The test comes before the session is touched, so a refusal leaves
    // it unchanged.
    if (const std::size_t rows = rows_refused(session, features.points.size(), row_limit)) {
        AddSummary refused;
        refused.rows_refused = rows;
        return refused;
    }
    // The table is tidied even when the file has no point.
    session.remove_blank_rows();
    session.set_direction(Direction::wgs2st);
    return add_points(session, kml_incoming_points(features), Placement::append);
}

bool export_kml_drawing(const KmlFeatures &features, const Session &session,
                        const Converter &converter, const QString &path, QString *error)
{
    // Only the TransDatRO choice comes from the session; its current direction is not consulted.
    const Transformation to_stereo =
        chosen_transformation(converter, Direction::wgs2st, session.use_transdat());
    return write_kml_dxf(features, wgs_to_stereo_with(to_stereo), path, error);
}

} // namespace velamira
