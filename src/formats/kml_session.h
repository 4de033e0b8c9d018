#pragma once
// What a KML/KMZ project gives a session: its points as rows to convert, or
// the whole project drawn in Stereo70 with the session's conversion. The
// window's KML import and velamira-cli both go through these.
#include "formats/kml_reader.h"
#include "points/add_points.h"
#include "points/converter.h"
#include "points/session.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace velamira {

// Loads the points into the session's table: the blank rows go first (one
// stays when all are blank), the direction becomes WGS84 -> Stereo70 (its
// follow-ups are those connected to the session), then the points are added
// as every import adds them (add_points: the unnamed rows are named). Lines
// and polygons are not used and nothing is converted. Returns add_points'
// summary, whose `added` is the number of rows appended. When the table
// would have more than `row_limit` rows holding a point (rows_refused),
// nothing changes, not even the blank rows or the direction, and the
// summary says how many rows it would have had.
AddSummary load_kml_points(Session &session, const KmlFeatures &features,
                           std::size_t row_limit = SIZE_MAX);

// Writes the KML-to-DXF drawing of every point, line and polygon to `path`,
// converted as the session converts WGS84 (its TransDatRO choice). False with
// the message in *error (may be null) when a vertex cannot be converted or
// the file cannot be written; a file already there then stays whole.
bool export_kml_drawing(const KmlFeatures &features, const Session &session,
                        const Converter &converter, const QString &path, QString *error);

} // namespace velamira
