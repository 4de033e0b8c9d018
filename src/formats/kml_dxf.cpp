#include "formats/kml_dxf.h"

#include "formats/device_write.h"
#include "formats/dxf_points.h"
#include "points/number_text.h"

#include <algorithm>

namespace velamira {

namespace {

// The smallest box around every converted vertex.
struct Box {
    bool empty = true;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;

    void add(const ProjPoint &p)
    {
        if (empty) {
            xmin = xmax = p.x;
            ymin = ymax = p.y;
            empty = false;
            return;
        }
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
};

class Conversion {
public:
    Conversion(const WgsToStereo &to_stereo, Box &box) : to_stereo_(to_stereo), box_(box) {}

    bool operator()(const QString &name, const KmlPosition &p, ProjPoint &out, QString *error)
    {
        QString why;
        if (!to_stereo_(p.lon, p.lat, out, &why))
            return fail(error,
                        QStringLiteral("Coordonatele %1, %2 din „%3” nu pot fi convertite în "
                                       "Stereo70: %4")
                            .arg(fixed(p.lon, 8), fixed(p.lat, 8), name, why));
        box_.add(out);
        return true;
    }

private:
    const WgsToStereo &to_stereo_;
    Box &box_;
};

bool convert_paths(const std::vector<KmlPath> &paths, Conversion &convert,
                   std::vector<std::vector<DxfVertex>> &out, QString *error)
{
    out.reserve(paths.size());
    for (const KmlPath &path : paths) {
        std::vector<DxfVertex> vertices;
        vertices.reserve(path.positions.size());
        for (const KmlPosition &p : path.positions) {
            ProjPoint en;
            if (!convert(path.name, p, en, error))
                return false;
            vertices.push_back({en.x, en.y});
        }
        out.push_back(std::move(vertices));
    }
    return true;
}

void add_polylines(DxfDocument &doc, std::vector<std::vector<DxfVertex>> &paths,
                   const QString &layer, bool closed)
{
    for (std::vector<DxfVertex> &vertices : paths) {
        if (vertices.size() < 2)
            continue; // counted and framed, but one vertex draws nothing
        DxfLwPolyline polyline;
        polyline.layer = layer;
        polyline.closed = closed;
        polyline.vertices = std::move(vertices);
        doc.modelspace.push_back(std::move(polyline));
    }
}

} // namespace

WgsToStereo wgs_to_stereo_with(const Converter &converter, bool use_transdat)
{
    return
        [&converter, use_transdat](double lon, double lat, ProjPoint &east_north, QString *error) {
            if (!converter.ready())
                return fail(error,
                            QStringLiteral("Biblioteca de coordonate PROJ nu este disponibilă."));
            return converter.wgs_to_stereo({lon, lat}, east_north, use_transdat, error);
        };
}

std::optional<DxfDocument> build_kml_drawing(const KmlFeatures &features,
                                             const WgsToStereo &to_stereo, QString *error)
{
    DxfDocument doc;
    doc.header.insunits = 6;
    doc.add_layer(POINTS_LAYER, 7);
    doc.add_layer(POINT_TEXT_LAYER, 5);
    doc.add_layer(LINES_LAYER, 3);
    doc.add_layer(POLYGONS_LAYER, 5);

    // Points, then line vertices, then polygon vertices, all in the box.
    Box box;
    Conversion convert(to_stereo, box);
    std::vector<ProjPoint> points;
    points.reserve(features.points.size());
    for (const KmlPoint &p : features.points) {
        ProjPoint en;
        if (!convert(p.name, p.position, en, error))
            return std::nullopt;
        // The height becomes the COTA text; one too long for a DXF value
        // would be cut into another number.
        if (!height_fits_dxf(p.position.z)) {
            fail(error, QStringLiteral("Cota punctului „%1” este prea mare pentru un desen DXF.")
                            .arg(p.name));
            return std::nullopt;
        }
        points.push_back(en);
    }
    std::vector<std::vector<DxfVertex>> lines, polygons;
    if (!convert_paths(features.lines, convert, lines, error) ||
        !convert_paths(features.polygons, convert, polygons, error))
        return std::nullopt;

    const double span = box.empty ? 0.0 : std::max(box.xmax - box.xmin, box.ymax - box.ymin);
    _build_punct_block(doc, marker_radius_for_span(span, 200.0));

    doc.modelspace.reserve(points.size() + lines.size() + polygons.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const KmlPoint &p = features.points[i];
        add_punct_reference(doc, p.name, {points[i].x, points[i].y, p.position.z}, QString());
    }
    add_polylines(doc, lines, LINES_LAYER, false);
    add_polylines(doc, polygons, POLYGONS_LAYER, true);

    if (!box.empty)
        _set_dxf_extents(doc, box.xmin, box.ymin, box.xmax, box.ymax);
    return doc;
}

bool write_kml_dxf(const KmlFeatures &features, const WgsToStereo &to_stereo, QIODevice *device,
                   QString *error)
{
    const std::optional<DxfDocument> doc = build_kml_drawing(features, to_stereo, error);
    return doc && doc->save(device, error);
}

bool write_kml_dxf(const KmlFeatures &features, const WgsToStereo &to_stereo, const QString &path,
                   QString *error)
{
    const std::optional<DxfDocument> doc = build_kml_drawing(features, to_stereo, error);
    return doc && doc->save(path, error);
}

} // namespace velamira
