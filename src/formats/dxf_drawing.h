#pragma once
// A DXF drawing as read for the survey: what model space shows, with blocks
// inserted as CAD shows them, in world coordinates of the drawing (metres for
// a Stereo70 plan: x = easting, y = northing).
#include "formats/dxf_document.h"
#include "formats/dxf_vertices.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace velamira {

// Arcs, circles and bulged segments become points no farther than this from
// the true curve, in drawing units (5 cm on a plan in metres)...
inline constexpr double DXF_CHORD_TOLERANCE = 0.05;
// ...with at most this many segments for a full circle, which keeps the
// tolerance up to a radius of about 10 km.
inline constexpr int DXF_MAX_CIRCLE_SEGMENTS = 1024;

struct DxfReadLayer {
    QString name;
    bool frozen = false; // flag 1 in the layer table
    bool off = false;    // a negative colour in the layer table
};

// A point of the survey: a POINT entity or a block reference in model space.
struct DxfDrawnPoint {
    int layer = 0;
    DxfVec3 at;                   // the POINT, or the reference's insertion point
    QString block;                // the referenced block; empty for a POINT
    QString name;                 // DENPCT (or the first attribute); for a POINT the nearest text
    std::optional<double> height; // COTA, else a non-zero z
    QString code;                 // COD
};

// A line, polyline, circle or arc, flattened to its vertices.
struct DxfDrawnPath {
    int layer = 0;
    bool closed = false;     // a polygon: the last vertex joins the first
    std::uint32_t first = 0; // in DxfDrawing::vertices
    std::uint32_t count = 0;
};

// A TEXT or MTEXT, its formatting removed.
struct DxfLabel {
    int layer = 0;
    DxfVec3 at;
    QString text;
};

struct DxfDrawing {
    QString version;                  // $ACADVER, e.g. "AC1024"
    int units = 0;                    // $INSUNITS: 6 metres, 4 millimetres, 0 unitless
    std::vector<DxfReadLayer> layers; // the layer table, then layers only entities name
    std::vector<DxfDrawnPoint> points;
    std::vector<DxfDrawnPath> paths;
    DxfVertices vertices;
    std::vector<DxfLabel> labels;
    // Entities read, by type, counted where they stand in model space (an
    // entity inside a block counts once per reference that draws it).
    std::map<QString, std::size_t> read;
    // Entities left out, by type or reason ("HATCH", "spațiul hârtiei").
    std::map<QString, std::size_t> skipped;

    DxfPathVertices path_vertices(const DxfDrawnPath &p) const
    {
        return {vertices, p.first, p.count};
    }
};

} // namespace velamira
