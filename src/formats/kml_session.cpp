/*
 * Passes KML features on in two ways: points become table rows, or all features go to the DXF
 * writer with a conversion.
 */
#include "formats/kml_session.h"

#include "formats/kml_dxf.h"
#include "formats/kml_rows.h"

namespace velamira {

std::size_t load_kml_points(Session &session, const KmlFeatures &features)
{
    // The table is tidied even when the file has no point.
    session.remove_blank_rows();
    session.set_direction(Direction::wgs2st);
    return add_points(session, kml_incoming_points(features), Placement::append).added;
}

bool export_kml_drawing(const KmlFeatures &features, const Session &session,
                        const Converter &converter, const QString &path, QString *error)
{
    // The direction is fixed here, whatever the table is set to; the session only supplies its
    // TransDat choice.
    const Transformation to_stereo =
        chosen_transformation(converter, Direction::wgs2st, session.use_transdat());
    return write_kml_dxf(features, wgs_to_stereo_with(to_stereo), path, error);
}

} // namespace velamira
