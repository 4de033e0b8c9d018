#include "formats/kml_dxf.h"

#include "formats/device_write.h"
#include "formats/dxf_points.h"
#include "formats/dxf_punct_text.h"
#include "points/number_text.h"
#include "points/parallel_convert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace velamira {

namespace {

// The smallest box around every converted vertex.
struct Box {
    bool empty = true;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;

    void add(double x, double y)
    {
        if (empty) {
            xmin = xmax = x;
            ymin = ymax = y;
            empty = false;
            return;
        }
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    void add(const Box &other)
    {
        if (!other.empty) {
            add(other.xmin, other.ymin);
            add(other.xmax, other.ymax);
        }
    }
};

// The conversion wgs_to_stereo_with() wraps. write_kml_dxf recognises it in a
// WgsToStereo and then converts on every core, each thread with a PROJ
// context of its own.
struct ConverterToStereo {
    const Converter *converter;
    bool use_transdat;

    static bool convert(const Converter &c, bool use_transdat, double lon, double lat,
                        ProjPoint &east_north, QString *error)
    {
        if (!c.ready())
            return fail(error,
                        QStringLiteral("Biblioteca de coordonate PROJ nu este disponibilă."));
        return c.wgs_to_stereo({lon, lat}, east_north, use_transdat, error);
    }
    bool operator()(double lon, double lat, ProjPoint &east_north, QString *error) const
    {
        return convert(*converter, use_transdat, lon, lat, east_north, error);
    }
};

// Every position of the features in Stereo70: the points, then the vertices of
// every line, then those of every polygon.
struct KmlInStereo {
    std::vector<ProjPoint> points;
    std::vector<DxfVertex> vertices;
    // Path k (lines, then polygons) has vertices [starts[k], starts[k + 1]).
    std::vector<std::size_t> starts{0};
    Box box;

    std::size_t line_count = 0;

    const DxfVertex *path(std::size_t k) const { return vertices.data() + starts[k]; }
    std::size_t path_size(std::size_t k) const { return starts[k + 1] - starts[k]; }
};

// Position i of the features' points and path vertices, in that order.
class Positions {
public:
    Positions(const KmlFeatures &features, const KmlInStereo &in_stereo)
        : features_(features), starts_(in_stereo.starts)
    {
    }
    std::size_t count() const { return features_.points.size() + starts_.back(); }

    const KmlPath &path(std::size_t k) const
    {
        return k < features_.lines.size() ? features_.lines[k]
                                          : features_.polygons[k - features_.lines.size()];
    }
    // The path that holds vertex j.
    std::size_t path_of(std::size_t j) const
    {
        return std::size_t(std::upper_bound(starts_.begin(), starts_.end(), j) - starts_.begin()) -
               1;
    }

    const KmlFeatures &features_;
    const std::vector<std::size_t> &starts_;
};

// Below this many positions the conversion stays on the calling thread: PROJ
// takes as long to set up the operations of another thread as to convert
// about 150,000 positions.
constexpr std::size_t SHARED_CONVERSION_MIN = 250'000;

// The outcome of converting one range of positions.
struct RangeOutcome {
    std::size_t begin = 0;
    Box box;
    std::size_t failed_at = std::numeric_limits<std::size_t>::max();
    QString error;
};

using ConvertOne = std::function<bool(double lon, double lat, ProjPoint &out, QString *why)>;

bool convert_position(const ConvertOne &convert, const QString &name, const KmlPosition &p,
                      ProjPoint &out, QString *error)
{
    QString why;
    if (!convert(p.lon, p.lat, out, &why))
        return fail(error, QStringLiteral("Coordonatele %1, %2 din „%3” nu pot fi convertite în "
                                          "Stereo70: %4")
                               .arg(fixed(p.lon, 8), fixed(p.lat, 8), name, why));
    return true;
}

// Converts positions [begin, end) into `out`, stopping at the first that fails.
void convert_range(const Positions &positions, const ConvertOne &convert, std::size_t begin,
                   std::size_t end, KmlInStereo &out, RangeOutcome &outcome)
{
    outcome.begin = begin;
    const std::vector<KmlPoint> &points = positions.features_.points;
    std::size_t i = begin;
    for (; i < end && i < points.size(); ++i) {
        const KmlPoint &p = points[i];
        ProjPoint en;
        if (!convert_position(convert, p.name, p.position, en, &outcome.error)) {
            outcome.failed_at = i;
            return;
        }
        // The height becomes the COTA text; one too long for a DXF value
        // would be cut into another number.
        if (!height_fits_dxf(p.position.z)) {
            outcome.failed_at = i;
            outcome.error =
                QStringLiteral("Cota punctului „%1” este prea mare pentru un desen DXF.")
                    .arg(p.name);
            return;
        }
        out.points[i] = en;
        outcome.box.add(en.x, en.y);
    }
    if (i >= end)
        return;
    std::size_t j = i - points.size();
    std::size_t k = positions.path_of(j);
    for (; i < end; ++i, ++j) {
        while (j >= positions.starts_[k + 1])
            ++k;
        const KmlPath &path = positions.path(k);
        ProjPoint en;
        if (!convert_position(convert, path.name, path.positions[j - positions.starts_[k]], en,
                              &outcome.error)) {
            outcome.failed_at = i;
            return;
        }
        out.vertices[j] = {en.x, en.y};
        outcome.box.add(en.x, en.y);
    }
}

// Converts every position; on every core when `to_stereo` is a converter's.
std::shared_ptr<KmlInStereo> convert_features(const KmlFeatures &features,
                                              const WgsToStereo &to_stereo, QString *error)
{
    auto out = std::make_shared<KmlInStereo>();
    out->line_count = features.lines.size();
    for (const auto *paths : {&features.lines, &features.polygons})
        for (const KmlPath &path : *paths)
            out->starts.push_back(out->starts.back() + path.positions.size());
    out->points.resize(features.points.size());
    out->vertices.resize(out->starts.back());
    const Positions positions(features, *out);

    std::vector<RangeOutcome> outcomes;
    const auto *wrapped = to_stereo.target<ConverterToStereo>();
    if (wrapped && positions.count() >= SHARED_CONVERSION_MIN) {
        std::mutex mutex;
        ParallelConverter pool;
        pool.for_ranges(
            *wrapped->converter, positions.count(),
            [&](const Converter &c, std::size_t begin, std::size_t end) {
                const bool use_transdat = wrapped->use_transdat;
                const ConvertOne convert = [&c, use_transdat](double lon, double lat, ProjPoint &en,
                                                              QString *why) {
                    return ConverterToStereo::convert(c, use_transdat, lon, lat, en, why);
                };
                RangeOutcome outcome;
                convert_range(positions, convert, begin, end, *out, outcome);
                const std::lock_guard lock(mutex);
                outcomes.push_back(std::move(outcome));
            });
    } else {
        outcomes.emplace_back();
        convert_range(positions, to_stereo, 0, positions.count(), *out, outcomes.back());
    }
    std::sort(outcomes.begin(), outcomes.end(),
              [](const RangeOutcome &a, const RangeOutcome &b) { return a.begin < b.begin; });
    for (const RangeOutcome &outcome : outcomes) {
        if (!outcome.error.isEmpty() ||
            outcome.failed_at != std::numeric_limits<std::size_t>::max()) {
            fail(error, outcome.error);
            return nullptr;
        }
        out->box.add(outcome.box);
    }
    return out;
}

// The drawing without its entities: layers, PUNCT block, framing.
DxfDocument kml_drawing_frame(const KmlInStereo &in_stereo)
{
    DxfDocument doc;
    doc.header.insunits = 6;
    doc.add_layer(POINTS_LAYER, 7);
    doc.add_layer(POINT_TEXT_LAYER, 5);
    doc.add_layer(LINES_LAYER, 3);
    doc.add_layer(POLYGONS_LAYER, 5);
    const Box &box = in_stereo.box;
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
    const std::shared_ptr<const KmlInStereo> in_stereo =
        convert_features(features, to_stereo, error);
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
    const std::shared_ptr<const KmlInStereo> in_stereo =
        convert_features(features, to_stereo, error);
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
