#pragma once
// A Stereo70 DXF plan for Google Earth: the whole drawing turned into WGS84
// with the session's transformation (the official one when it is in force),
// one KML folder per layer. Points are placemarks with their names, lines and
// open polylines line strings, closed polylines and circles polygons, texts
// labelled placemarks. Line and polygon vertices carry no height (they lie on
// the ground in Google Earth); a point with a height carries it.
#include "formats/dxf_drawing.h"
#include "points/converter.h"
#include "points/transformation.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <map>
#include <optional>

namespace velamira {

// What the numbers of the drawing look like when they are not Stereo70
// metres (WGS84 degrees, millimetres, a local system), as a sentence that
// refuses the drawing; nothing when most of them lie in Stereo70's range.
std::optional<QString> dxf_not_stereo70(const DxfDrawing &drawing);

// What went into the document.
struct DxfKmlSummary {
    std::size_t points = 0;   // placemarks of POINTs and block references
    std::size_t lines = 0;    // line strings
    std::size_t polygons = 0; // polygons
    std::size_t labels = 0;   // texts
    std::size_t folders = 0;
    // Entities left out because a vertex lies outside the transformation's
    // area (the official grid), by layer.
    std::map<QString, std::size_t> outside;
    std::size_t outside_total() const;
};

// Stereo70 (easting, northing) to WGS84 (longitude, latitude) with `to_wgs`
// (a Stereo70 -> WGS84 transformation, the official one when in force):
// every conversion of the drawing goes through here.
bool dxf_stereo_to_wgs(const Transformation &to_wgs, const DxfVec3 &east_north, ProjPoint &lon_lat,
                       QString *why);

// The KML document of the drawing, named `title`, its point icon served from
// `icon_host`. Nothing, with a Romanian message in *error (may be null), when
// the drawing is not in Stereo70, holds nothing to show, the transformations
// are missing, or no entity lies inside the transformation's area.
std::optional<QByteArray> build_dxf_kml(const DxfDrawing &drawing, const Transformation &to_wgs,
                                        const QString &title, const QString &icon_host,
                                        DxfKmlSummary *summary, QString *error);

// The document written to `path` as KML or KMZ by its ending (see
// output_forms.h); an earlier file stays whole when anything fails.
bool write_dxf_kml(const DxfDrawing &drawing, const Transformation &to_wgs, const QString &path,
                   const QString &icon_host, DxfKmlSummary *summary, QString *error);

// The lines of a report: what was written, and the entities left out.
QString dxf_kml_report(const DxfKmlSummary &summary);

} // namespace velamira
