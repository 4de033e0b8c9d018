#include "formats/kml_session.h"

#include "formats/kml_dxf.h"
#include "formats/kml_rows.h"

#include <QSignalBlocker>

namespace velamira {

std::size_t load_kml_points(Session &session, const KmlFeatures &features)
{
    session.remove_blank_rows();
    session.set_direction(Direction::wgs2st);
    {
        const QSignalBlocker quiet(session); // one refresh for the whole table
        for (std::size_t i = 0; i < features.points.size(); ++i) {
            const RowTexts texts = kml_point_texts(features.points[i], int(i));
            PointRow *row = session.add_row();
            row->var_name.set(texts.name);
            row->var_a.set(texts.a);
            row->var_b.set(texts.b);
            if (!texts.z.isEmpty())
                row->var_z.set(texts.z);
        }
    }
    session.rows_refreshed();
    return features.points.size();
}

bool export_kml_drawing(const KmlFeatures &features, const Session &session,
                        const Converter &converter, const QString &path, QString *error)
{
    return write_kml_dxf(features, wgs_to_stereo_with(converter, session.use_transdat()), path,
                         error);
}

} // namespace velamira
