/*
 * Converts the features of a KML project to Stereo70 and describes them as a DXF drawing whose
 * entities are computed by index when asked for. The conversion comes first and covers the whole
 * project, so a vertex that fails stops the work before any output is begun. A frame with layers,
 * block and extents is then joined to a KmlEntities object, which the stream's callbacks share;
 * they agree on one numbering: points, then lines, then polygons. The write functions save
 * straight from that stream, while build_kml_drawing has the document hold its entities before
 * handing it out.
 */
#include "formats/kml_dxf.h"

#include "formats/device_write.h"
#include "formats/dxf_points.h"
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
    // In DXF, 6 stands for metres, the unit of Stereo70 coordinates.
    doc.header.insunits = 6;
    doc.add_layer(POINTS_LAYER, 7);
    doc.add_layer(POINT_TEXT_LAYER, 5);
    doc.add_layer(LINES_LAYER, 3);
    doc.add_layer(POLYGONS_LAYER, 5);
    const StereoBox &box = in_stereo.box;
    // The longer side of the box sets the marker size: 300 by 120 gives a span of 300. Without any
    // vertex the span is 0, as the sides of an empty box mean nothing.
    const double span = box.empty ? 0.0 : std::max(box.xmax - box.xmin, box.ymax - box.ymin);
    // The block has to be in the document before streamed_kml_drawing looks it up, as the result
    // of that search is dereferenced unchecked.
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
    // Holds path numbers, not vertices: sizes 3, 1 and 5 over [0, 3) give {0, 2}.
    std::vector<std::size_t> drawn;
    for (std::size_t k = first; k < end; ++k)
        if (in_stereo.path_size(k) >= 2)
            drawn.push_back(k);
    return drawn;
}

// The drawing's entities in order: the points' references, the lines, the
// polygons. The stream of a drawing holds what it needs of `features`
// (which must outlive it) and `in_stereo`.
class KmlEntities {
public:
    // `starts` has one entry more than there are paths, so it must not be empty. With 2 lines and
    // 3 polygons it has 6 entries: the lines are paths 0 and 1, the polygons 2 to 4. The lists are
    // filled from the member in_stereo_, since the parameter has been moved from by then.
    KmlEntities(const KmlFeatures &features, std::shared_ptr<const KmlInStereo> in_stereo,
                const DxfBlock &punct)
        : features_(features), in_stereo_(std::move(in_stereo)), punct_(punct),
          lines_(drawn_paths(*in_stereo_, 0, in_stereo_->line_count)),
          polygons_(drawn_paths(*in_stereo_, in_stereo_->line_count, in_stereo_->starts.size() - 1))
    {
    }

    std::size_t count() const { return features_.points.size() + lines_.size() + polygons_.size(); }

    // The kinds of the entities, as kind() tells them.
    enum Kind : std::size_t { Reference, Line, Polygon };
    // One sample for each kind, in the order of the enum, because kind() serves as the index into
    // this list.
    std::vector<DxfEntity> kinds() const
    {
        return {punct_.kind(), polyline(Line), polyline(Polygon)};
    }
    // With 3 points and 2 drawn lines, 0 to 2 are references, 3 and 4 lines, and from 5 on
    // polygons. `i` must be below count(); a larger one would still be called a polygon.
    Kind kind(std::size_t i) const
    {
        const std::size_t points = features_.points.size();
        return i < points ? Reference : i - points < lines_.size() ? Line : Polygon;
    }

    // Tests the coordinates that make() would put in entity `i`, without building it. The two must
    // go on reading the same sources.
    bool numbers_finite(std::size_t i) const
    {
        const std::size_t points = features_.points.size();
        if (i < points) {
            const ProjPoint &en = in_stereo_->points[i];
            return punct_.numbers_finite({en.x, en.y, features_.points[i].position.z});
        }
        const std::size_t k = path(i - points);
        const DxfVertex *v = in_stereo_->path(k);
        return std::all_of(v, v + in_stereo_->path_size(k), [](const DxfVertex &p) {
            return std::isfinite(p.x) && std::isfinite(p.y);
        });
    }

    // Changes nothing but `entity`, so calls for different entities can run on several threads at
    // once.
    void make(std::size_t i, DxfEntity &entity) const
    {
        const std::size_t points = features_.points.size();
        if (i < points) {
            // The two point lists run in parallel: the name and height come from the KML, the
            // position from the conversion, under the same index.
            const KmlPoint &p = features_.points[i];
            const ProjPoint &en = in_stereo_->points[i];
            // An unknown height leaves COTA empty, as in the other outputs.
            punct_.make(p.name, {en.x, en.y, p.position.z}, QString(),
                        dxf_entity_as<DxfInsert>(entity), kml_height(p.position).has_value());
            return;
        }
        const std::size_t k = path(i - points);
        auto &polyline = dxf_entity_as<DxfLwPolyline>(entity);
        set_polyline(kind(i), polyline);
        // Replaces the vertices rather than adding to them, so an object that already held a
        // polyline keeps none of its old ones.
        polyline.vertices.assign(in_stereo_->path(k),
                                 in_stereo_->path(k) + in_stereo_->path_size(k));
    }

private:
    // The path of the n-th polyline: lines, then polygons.
    std::size_t path(std::size_t n) const
    {
        // With lines_ {0, 2} and polygons_ {3}, n = 1 gives path 2 and n = 2 gives path 3.
        return n < lines_.size() ? lines_[n] : polygons_[n - lines_.size()];
    }

    // All of a polyline of kind `kind` but its vertices.
    static void set_polyline(Kind kind, DxfLwPolyline &polyline)
    {
        polyline.layer = kind == Polygon ? POLYGONS_LAYER : LINES_LAYER;
        // The colour is left to the layer, as set in kml_drawing_frame.
        polyline.color = DXF_BYLAYER;
        polyline.closed = kind == Polygon;
        polyline.width = 0;
    }
    static DxfLwPolyline polyline(Kind kind)
    {
        DxfLwPolyline polyline;
        set_polyline(kind, polyline);
        return polyline;
    }

    const KmlFeatures &features_;
    std::shared_ptr<const KmlInStereo> in_stereo_;
    PunctReferences punct_;
    // Must stay declared after in_stereo_: members are initialised in this order, and both lists
    // are computed from it.
    std::vector<std::size_t> lines_, polygons_; // the paths drawn
};

// The drawing whose entities are made while it is saved.
DxfDocument streamed_kml_drawing(const KmlFeatures &features,
                                 const std::shared_ptr<const KmlInStereo> &in_stereo)
{
    DxfDocument doc = kml_drawing_frame(*in_stereo);
    // Shared by the three callbacks below, so copying them copies a pointer and not the path
    // lists, and the converted vertices live as long as the stream.
    auto entities =
        std::make_shared<const KmlEntities>(features, in_stereo, *doc.find_block(PUNCT_BLOCK));
    doc.modelspace_stream.count = entities->count();
    doc.modelspace_stream.make = [entities](std::size_t i, DxfEntity &entity) {
        entities->make(i, entity);
    };
    doc.modelspace_stream.kinds = entities->kinds();
    doc.modelspace_stream.kind = [entities](std::size_t i) { return entities->kind(i); };
    doc.modelspace_stream.numbers_finite = [entities](std::size_t i) {
        return entities->numbers_finite(i);
    };
    return doc;
}

template <typename Save>
bool write_drawing(const KmlFeatures &features, const WgsToStereo &to_stereo, QString *error,
                   const Save &save)
{
    // Null when a vertex cannot be converted, with the message already in *error. `save` is then
    // not called, and the device or path is left alone.
    const std::shared_ptr<const KmlInStereo> in_stereo = kml_in_stereo(features, to_stereo, error);
    return in_stereo && save(streamed_kml_drawing(features, in_stereo));
}

} // namespace

WgsToStereo wgs_to_stereo_with(const Transformation &to_stereo)
{
    return TransformationToStereo{to_stereo};
}

std::optional<DxfDocument> build_kml_drawing(const KmlFeatures &features,
                                             const WgsToStereo &to_stereo, QString *error)
{
    const std::shared_ptr<const KmlInStereo> in_stereo = kml_in_stereo(features, to_stereo, error);
    if (!in_stereo)
        return std::nullopt;
    DxfDocument doc = streamed_kml_drawing(features, in_stereo);
    // Until here the entities depend on the caller's `features`, which the returned document may
    // outlive.
    doc.hold_stream();
    return doc;
}

bool write_kml_dxf(const KmlFeatures &features, const WgsToStereo &to_stereo, QIODevice *device,
                   QString *error)
{
    // One `error` serves both steps, since saving starts only after the conversion has succeeded.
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
