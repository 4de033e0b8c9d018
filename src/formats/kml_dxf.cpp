#include "formats/kml_dxf.h"

#include "formats/device_write.h"
#include "formats/dxf_points.h"
#include "formats/dxf_punct_text.h"
#include "formats/kml_stereo.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace velamira {

namespace {

// The drawing without its entities: layers, PUNCT block, framing.
DxfDocument kml_drawing_frame(const KmlInStereo &in_stereo)
{
    DxfDocument doc;
    doc.header.insunits = 6;
    doc.add_layer(POINTS_LAYER, 7);
    doc.add_layer(POINT_TEXT_LAYER, 5);
    doc.add_layer(LINES_LAYER, 3);
    doc.add_layer(POLYGONS_LAYER, 5);
    const StereoBox &box = in_stereo.box;
    const double span = box.empty ? 0.0 : std::max(box.xmax - box.xmin, box.ymax - box.ymin);
    _build_punct_block(doc, marker_radius_for_span(span, 200.0));
    if (!box.empty)
        _set_dxf_extents(doc, box.xmin, box.ymin, box.xmax, box.ymax);
    return doc;
}

// The paths of [first, end) that draw something: one vertex draws nothing
// (it is counted and framed all the same).
std::vector<std::size_t> drawn_paths(const KmlInStereo &in_stereo, std::size_t first,
                                     std::size_t end)
{
    std::vector<std::size_t> drawn;
    for (std::size_t k = first; k < end; ++k)
        if (in_stereo.path_size(k) >= 2)
            drawn.push_back(k);
    return drawn;
}

// LWPOLYLINEs of the paths `drawn` written as text.
DxfEntityText polylines_text(std::shared_ptr<const KmlInStereo> in_stereo,
                             std::vector<std::size_t> drawn, const QString &layer, bool closed)
{
    DxfBuffer body;
    body.ascii(100, "AcDbEntity");
    body.text(8, layer);
    body.ascii(100, "AcDbPolyline");
    auto shared = std::make_shared<const std::pair<std::string, std::vector<std::size_t>>>(
        std::string(body.view()), std::move(drawn));
    DxfEntityText text;
    text.count = shared->second.size();
    text.numbers_finite = [in_stereo, shared] {
        for (const std::size_t k : shared->second) {
            const DxfVertex *v = in_stereo->path(k);
            for (std::size_t i = 0; i < in_stereo->path_size(k); ++i)
                if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y))
                    return false;
        }
        return true;
    };
    text.write = [in_stereo, shared, closed](std::size_t begin, std::size_t end,
                                             unsigned long long handle, unsigned long long owner,
                                             DxfBuffer &out) {
        for (std::size_t e = begin; e < end; ++e, ++handle) {
            const std::size_t k = shared->second[e];
            const DxfVertex *v = in_stereo->path(k);
            const std::size_t n = in_stereo->path_size(k);
            out.raw("  0\nLWPOLYLINE\n");
            out.handle(5, handle);
            out.handle(330, owner);
            out.raw(shared->first);
            out.integer(90, qsizetype(n));
            out.integer(70, closed ? 1 : 0);
            for (std::size_t i = 0; i < n; ++i)
                out.point2(10, v[i].x, v[i].y);
        }
    };
    return text;
}

// The drawing whose entities are written as text while it is saved.
DxfDocument text_kml_drawing(const KmlFeatures &features,
                             const std::shared_ptr<const KmlInStereo> &in_stereo)
{
    DxfDocument doc = kml_drawing_frame(*in_stereo);
    auto block = std::make_shared<const DxfBlock>(*doc.find_block(PUNCT_BLOCK));
    const PunctReferenceText shape(*block, 0);
    DxfEntityText points;
    points.count = features.points.size();
    points.handles_each = shape.handles();
    points.numbers_finite = [&features, in_stereo, shape] {
        for (std::size_t i = 0; i < features.points.size(); ++i) {
            const ProjPoint &en = in_stereo->points[i];
            if (!shape.numbers_finite({en.x, en.y, features.points[i].position.z}))
                return false;
        }
        return true;
    };
    points.write = [&features, in_stereo, block](std::size_t begin, std::size_t end,
                                                 unsigned long long first, unsigned long long owner,
                                                 DxfBuffer &out) {
        const PunctReferenceText punct(*block, owner);
        for (std::size_t i = begin; i < end; ++i, first += punct.handles()) {
            const ProjPoint &en = in_stereo->points[i];
            const KmlPoint &p = features.points[i];
            punct.write(out, first, p.name, {en.x, en.y, p.position.z}, QStringView());
        }
    };
    doc.modelspace_text.push_back(std::move(points));
    const std::size_t paths = in_stereo->starts.size() - 1;
    doc.modelspace_text.push_back(polylines_text(
        in_stereo, drawn_paths(*in_stereo, 0, in_stereo->line_count), LINES_LAYER, false));
    doc.modelspace_text.push_back(polylines_text(
        in_stereo, drawn_paths(*in_stereo, in_stereo->line_count, paths), POLYGONS_LAYER, true));
    return doc;
}

void add_polylines(DxfDocument &doc, const KmlInStereo &in_stereo,
                   const std::vector<std::size_t> &drawn, const QString &layer, bool closed)
{
    for (const std::size_t k : drawn) {
        DxfLwPolyline polyline;
        polyline.layer = layer;
        polyline.closed = closed;
        polyline.vertices.assign(in_stereo.path(k), in_stereo.path(k) + in_stereo.path_size(k));
        doc.modelspace.push_back(std::move(polyline));
    }
}

template <typename Save>
bool write_drawing(const KmlFeatures &features, const WgsToStereo &to_stereo, QString *error,
                   const Save &save)
{
    const std::shared_ptr<const KmlInStereo> in_stereo = kml_in_stereo(features, to_stereo, error);
    return in_stereo && save(text_kml_drawing(features, in_stereo));
}

} // namespace

WgsToStereo wgs_to_stereo_with(const Converter &converter, bool use_transdat)
{
    return ConverterToStereo{&converter, use_transdat};
}

std::optional<DxfDocument> build_kml_drawing(const KmlFeatures &features,
                                             const WgsToStereo &to_stereo, QString *error)
{
    const std::shared_ptr<const KmlInStereo> in_stereo = kml_in_stereo(features, to_stereo, error);
    if (!in_stereo)
        return std::nullopt;
    DxfDocument doc = kml_drawing_frame(*in_stereo);
    const std::size_t paths = in_stereo->starts.size() - 1;
    doc.modelspace.reserve(features.points.size() + paths);
    for (std::size_t i = 0; i < features.points.size(); ++i) {
        const KmlPoint &p = features.points[i];
        const ProjPoint &en = in_stereo->points[i];
        add_punct_reference(doc, p.name, {en.x, en.y, p.position.z}, QString());
    }
    add_polylines(doc, *in_stereo, drawn_paths(*in_stereo, 0, in_stereo->line_count), LINES_LAYER,
                  false);
    add_polylines(doc, *in_stereo, drawn_paths(*in_stereo, in_stereo->line_count, paths),
                  POLYGONS_LAYER, true);
    return doc;
}

bool write_kml_dxf(const KmlFeatures &features, const WgsToStereo &to_stereo, QIODevice *device,
                   QString *error)
{
    return write_drawing(features, to_stereo, error,
                         [&](const DxfDocument &doc) { return doc.save(device, error); });
}

bool write_kml_dxf(const KmlFeatures &features, const WgsToStereo &to_stereo, const QString &path,
                   QString *error)
{
    return write_drawing(features, to_stereo, error,
                         [&](const DxfDocument &doc) { return doc.save(path, error); });
}

} // namespace velamira
