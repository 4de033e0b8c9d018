#pragma once
// The KML-to-DXF drawing: the points, polylines and polygons of a KML/KMZ file
// in Stereo70, on the layers "Puncte", "Punct_Text", "Polilinii" and
// "Poligoane", with the PUNCT block and the framing of the point drawing.
#include "formats/dxf_document.h"
#include "formats/kml_reader.h"
#include "points/converter.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>

namespace velamira {

inline const QString LINES_LAYER = QStringLiteral("Polilinii");    // ACI 3, green
inline const QString POLYGONS_LAYER = QStringLiteral("Poligoane"); // ACI 5, blue

// Turns WGS84 (lon, lat) into Stereo70 (easting, northing); false with a
// message in *error when the point cannot be converted.
using WgsToStereo =
    std::function<bool(double lon, double lat, ProjPoint &east_north, QString *error)>;

// The conversion `to_stereo`, a transformation from WGS84; it fails for every
// point when the PROJ transformations are not available. Given this
// conversion, the functions below convert a large project on every core,
// each thread with PROJ operations of its own; the transformation's engine
// must outlive the returned function.
WgsToStereo wgs_to_stereo_with(const Transformation &to_stereo);

// The whole drawing: $INSUNITS 6, the four layers, the PUNCT block for the
// radius over all vertices (divisor 200), one PUNCT reference per point at
// (easting, northing, z) with DENPCT = its name and an empty COD, one open
// polyline per line and one closed polyline per polygon of at least two
// vertices, framed around every vertex. Nothing, with a message, when a
// vertex cannot be converted.
std::optional<DxfDocument> build_kml_drawing(const KmlFeatures &features,
                                             const WgsToStereo &to_stereo, QString *error);

// The same drawing written without holding it in memory: its references and
// polylines are formatted while it is written, on every core.
bool write_kml_dxf(const KmlFeatures &features, const WgsToStereo &to_stereo, QIODevice *device,
                   QString *error);
// Creates or overwrites the file at `path`; an earlier file stays whole when
// the write fails.
bool write_kml_dxf(const KmlFeatures &features, const WgsToStereo &to_stereo, const QString &path,
                   QString *error);

} // namespace velamira
