/*
 * Turns a read DXF drawing into a KML document with one folder per layer, either in memory or
 * written to a path. Both ways first make a plan: the drawing is refused if it is empty or its
 * coordinates don't look like Stereo70, then its positions are converted in parallel and the
 * entities that converted are listed layer by layer. The body is then written from that list,
 * whole or in chunks, with no further conversion. Points, path vertices and labels share one
 * running index, so planning and writing must compute the same offsets into the converted arrays.
 */
#include "formats/dxf_to_kml.h"

#include "base/counted.h"
#include "formats/device_write.h"
#include "formats/kml_stream.h"
#include "formats/kml_writer.h"
#include "formats/output_forms.h"
#include "points/number_text.h"
#include "points/parallel_convert.h"
#include "recognition/bulk.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velamira {

namespace {

// Every position of the drawing, in this order: points, path vertices, labels.
struct Positions {
    // Held by reference, so the drawing must outlive this view and keep its lists unchanged while
    // indices are in use.
    const DxfDrawing &d;
    std::size_t count() const { return d.points.size() + d.vertices.size() + d.labels.size(); }
    const DxfVec3 &at(std::size_t i) const
    {
        // Each list takes up where the one before ends. With 3 points and 10 vertices, index 2 is
        // the last point, index 4 is vertices[1] and index 13 is labels[0]. Nothing checks the
        // upper end: i must be below count().
        if (i < d.points.size())
            return d.points[i].at;
        i -= d.points.size();
        if (i < d.vertices.size())
            return d.vertices[i];
        return d.labels[i - d.vertices.size()].at;
    }
};

QString number_text(double v)
{
    // Small values keep 6 decimals so that degrees stay readable, larger ones are rounded to whole
    // units: 25.5 gives "25.500000", 512345.6 gives "512346".
    return QString::number(v, 'f', std::fabs(v) < 1000 ? 6 : 0);
}

// The converted positions; ok[i] false for one that failed.
struct Converted {
    // Both arrays follow the index order of Positions. An entry of lon_lat means something only
    // where ok is set.
    std::vector<ProjPoint> lon_lat;
    // char and not bool: std::vector<bool> packs several flags into one byte, and threads filling
    // neighbouring ranges would then race on it.
    std::vector<char> ok;
};

Converted convert_all(const Positions &positions, const Transformation &to_wgs)
{
    Converted out;
    // Both arrays get their full size before the threads start, so each range writes only its own
    // elements and nothing is reallocated under another thread.
    out.lon_lat.resize(positions.count());
    out.ok.assign(positions.count(), 0);
    ParallelConverter pool;
    pool.for_ranges(to_wgs.engine(), positions.count(),
                    [&](const Converter &c, std::size_t begin, std::size_t end) {
                        // The transformation is bound to the converter handed to this range, not
                        // used through the shared one.
                        const Transformation mine = to_wgs.on(c);
                        // The reason for a failed position is dropped; only the flag survives, and
                        // the plan later counts the entity as outside.
                        QString why;
                        for (std::size_t i = begin; i < end; ++i)
                            out.ok[i] =
                                dxf_stereo_to_wgs(mine, positions.at(i), out.lon_lat[i], &why);
                    });
    return out;
}

void append_lon_lat(QByteArray &out, const ProjPoint &p)
{
    // Longitude comes first, as KML wants it. Eight decimals of a degree are about a millimetre on
    // the ground.
    append_fixed(out, p.x, 8);
    out.append(',');
    append_fixed(out, p.y, 8);
}

// The ids must match the styleUrl values written by append_body. KML colours are alpha, blue,
// green, red, so 33 in the fill makes it about 20% opaque. The text style scales its icon to 0 so
// that only the label shows. The fourth style, "punct", is written with the head because its icon
// address depends on the host.
const char STYLES[] =
    "<Style id=\"linie\"><LineStyle><color>ff00d7ff</color><width>2</width></LineStyle></Style>\n"
    "<Style id=\"poligon\"><LineStyle><color>ff00d7ff</color><width>2</width></LineStyle>"
    "<PolyStyle><color>3300d7ff</color></PolyStyle></Style>\n"
    "<Style id=\"text\"><IconStyle><scale>0</scale></IconStyle>"
    "<LabelStyle><scale>0.8</scale></LabelStyle></Style>\n";

} // namespace

std::size_t DxfKmlSummary::outside_total() const
{
    std::size_t total = 0;
    for (const auto &[layer, count] : outside)
        total += count;
    return total;
}

// Returns the message of a refusal; nothing means the drawing may go on, which includes an empty
// one. More than half of the positions looked at must be in range, so a few stray entities don't
// condemn a good drawing, while an exact half is still refused.
std::optional<QString> dxf_not_stereo70(const DxfDrawing &drawing)
{
    const Positions positions{drawing};
    const std::size_t n = positions.count();
    if (n == 0)
        return std::nullopt;
    // Every position of a small drawing, an even sample of a large one.
    const std::size_t step = std::max<std::size_t>(1, n / 100'000);
    // Below 200 000 positions the step is 1 and all are looked at; 250 000 give a step of 2 and
    // 125 000 samples.
    std::size_t in_range = 0, seen = 0;
    std::vector<double> xs, ys;
    for (std::size_t i = 0; i < n; i += step) {
        const DxfVec3 &p = positions.at(i);
        ++seen;
        in_range += _looks_stereo(p.x, p.y) ? 1 : 0;
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    if (in_range * 2 > seen)
        return std::nullopt;
    // The middle value stands for the drawing in the message, so one far-off entity can't distort
    // it. x and y are taken separately and may come from different positions. Index 0 is always
    // sampled, so neither vector is empty here.
    std::nth_element(xs.begin(), xs.begin() + std::ptrdiff_t(xs.size() / 2), xs.end());
    std::nth_element(ys.begin(), ys.begin() + std::ptrdiff_t(ys.size() / 2), ys.end());
    const double x = xs[xs.size() / 2], y = ys[ys.size() / 2];
    QString looks;
    if (std::fabs(x) <= 180 && std::fabs(y) <= 90)
        looks = QStringLiteral("par grade WGS84 (longitudine %1, latitudine %2), nu metri")
                    .arg(number_text(x), number_text(y));
    else if (_looks_stereo(x / 1000, y / 1000))
        looks = QStringLiteral("par milimetri (de exemplu X %1, Y %2: de 1000 de ori cât un "
                               "punct Stereo70 în metri)")
                    .arg(number_text(x), number_text(y));
    else
        looks = QStringLiteral("par un sistem local (de exemplu X %1, Y %2), nu Stereo70")
                    .arg(number_text(x), number_text(y));
    return QStringLiteral("Desenul nu pare a fi în Stereo70: coordonatele lui %1. VelaMira pune "
                          "în Google Earth doar planuri în Stereo70, în metri (Est și Nord între "
                          "100 000 și 1 000 000).")
        .arg(looks);
}

// Only the horizontal position is converted: the height is passed as absent, and append_body
// writes a point's height as the drawing gave it. On failure lon_lat is left untouched.
bool dxf_stereo_to_wgs(const Transformation &to_wgs, const DxfVec3 &east_north, ProjPoint &lon_lat,
                       QString *why)
{
    Point wgs;
    if (!to_wgs.convert(Point{east_north.x, east_north.y, std::nullopt}, wgs, why))
        return false;
    lon_lat = {wgs.east, wgs.north};
    return true;
}

namespace {

// The body of the document, line by line: a layer's folder opens, an entity
// inside the transformation's area, the folder closes.
struct BodyItem {
    enum Kind : std::uint8_t { FolderStart, FolderEnd, Point, Path, Label };
    Kind kind;
    std::uint32_t index; // the layer of a folder, else the entity in its list
};

// What is known before a byte is written: the converted positions, the
// lines of the body in order, and what they hold.
struct DxfKmlPlan {
    // Kept for the whole drawing, failed positions included, so that the offsets still hold when
    // the body is written.
    Converted c;
    std::vector<BodyItem> items;
    std::size_t chunk = 1; // items per chunk of the body
    QByteArray head;
};

// Entities per chunk of the body: a few hundred kilobytes of text...
constexpr std::size_t BODY_CHUNK = 4096;
// ...fewer when they are long lines: the chunks made at once (one per thread
// and a few waiting) stay small beside the drawing.
constexpr std::size_t BODY_CHUNK_POSITIONS = 8 * BODY_CHUNK;

// Does all that can refuse a drawing, so a caller holding a plan has only to write it. The summary
// is reset first and filled on the way; when all entities fall outside the area it keeps their
// counts although no plan is returned.
std::optional<DxfKmlPlan> plan_dxf_kml(const DxfDrawing &drawing, const Transformation &to_wgs,
                                       const QString &title, const QString &icon_host,
                                       DxfKmlSummary &sum, QString *error)
{
    sum = {};
    const Positions positions{drawing};
    if (positions.count() == 0) {
        fail(error, QStringLiteral("Desenul nu are puncte, linii sau texte de pus în Google "
                                   "Earth."));
        return std::nullopt;
    }
    if (const std::optional<QString> refusal = dxf_not_stereo70(drawing)) {
        fail(error, *refusal);
        return std::nullopt;
    }
    if (!to_wgs.engine().ready()) {
        fail(error, QStringLiteral("Biblioteca de coordonate PROJ nu este disponibilă."));
        return std::nullopt;
    }
    DxfKmlPlan plan;
    // Costly, hence after the cheap refusals above.
    plan.c = convert_all(positions, to_wgs);
    const Converted &c = plan.c;
    const std::size_t vertex0 = drawing.points.size();
    const std::size_t label0 = vertex0 + drawing.vertices.size();

    // The entities of each layer, in drawing order.
    const std::size_t layers = drawing.layers.size();
    // One pass sorts the entities into their layers instead of searching the whole drawing once
    // per layer. The layer number of each entity must be a valid index into drawing.layers, as it
    // is used unchecked.
    std::vector<std::vector<std::uint32_t>> points(layers), paths(layers), labels(layers);
    for (std::size_t i = 0; i < drawing.points.size(); ++i)
        points[size_t(drawing.points[i].layer)].push_back(std::uint32_t(i));
    for (std::size_t i = 0; i < drawing.paths.size(); ++i)
        paths[size_t(drawing.paths[i].layer)].push_back(std::uint32_t(i));
    for (std::size_t i = 0; i < drawing.labels.size(); ++i)
        labels[size_t(drawing.labels[i].layer)].push_back(std::uint32_t(i));

    // The most that can be needed: one item per entity and two per layer for its folder.
    plan.items.reserve(drawing.points.size() + drawing.paths.size() + drawing.labels.size() +
                       2 * layers);
    for (std::size_t layer = 0; layer < layers; ++layer) {
        const QString &layer_name = drawing.layers[layer].name;
        const std::size_t folder_start = plan.items.size();
        plan.items.push_back({BodyItem::FolderStart, std::uint32_t(layer)});
        for (const std::uint32_t i : points[layer]) {
            if (!c.ok[i]) {
                ++sum.outside[layer_name];
                continue;
            }
            plan.items.push_back({BodyItem::Point, i});
            ++sum.points;
        }
        for (const std::uint32_t k : paths[layer]) {
            const DxfDrawnPath &path = drawing.paths[k];
            // path.first counts within the vertices alone; vertex0 moves it to the shared index.
            const std::size_t first = vertex0 + path.first;
            bool inside = true;
            // One failed vertex drops the whole path, counted once however many vertices fail: a
            // line with a gap would show a shape the drawing doesn't have.
            for (std::size_t j = 0; j < path.count && inside; ++j)
                inside = c.ok[first + j];
            if (!inside) {
                ++sum.outside[layer_name];
                continue;
            }
            plan.items.push_back({BodyItem::Path, k});
            // append_body repeats this test to choose between polygon and line; the two must agree
            // or the summary would misstate the document.
            ++(path.closed && path.count >= 3 ? sum.polygons : sum.lines);
        }
        for (const std::uint32_t i : labels[layer]) {
            if (!c.ok[label0 + i]) {
                ++sum.outside[layer_name];
                continue;
            }
            plan.items.push_back({BodyItem::Label, i});
            ++sum.labels;
        }
        // Only the folder's own start was added. The layer's outside counts stay in the summary.
        if (plan.items.size() == folder_start + 1) {
            plan.items.pop_back(); // nothing of the layer is shown
            continue;
        }
        plan.items.push_back({BodyItem::FolderEnd, std::uint32_t(layer)});
        ++sum.folders;
    }
    if (sum.points + sum.lines + sum.polygons + sum.labels == 0) {
        fail(error, QStringLiteral("Nicio entitate a desenului nu se află în zona "
                                   "transformării (grila oficială): nu am ce pune în Google "
                                   "Earth.\n") +
                        dxf_kml_report(sum));
        return std::nullopt;
    }

    // At least one entity was kept, so items is not empty and the division holds.
    const double positions_per_item = double(positions.count()) / double(plan.items.size());
    // Long paths make smaller chunks: 1 000 000 positions in 1000 items are 1000 each, so 32768 /
    // 1000 gives 32 items. A single path of 50 000 vertices in few items would give 0, raised to
    // 1; short entities are capped at 4096.
    plan.chunk = std::clamp<std::size_t>(
        std::size_t(double(BODY_CHUNK_POSITIONS) / positions_per_item), 1, BODY_CHUNK);

    // The head leaves the Document element open for the folders; DOCUMENT_END closes it.
    QByteArray &out = plan.head;
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>");
    append_kml_escaped(out, title);
    out.append("</name>\n<Style id=\"punct\"><IconStyle><color>ff8f9e2f</color><scale>0.9</scale>"
               "<Icon><href>");
    append_kml_escaped(out,
                       icon_host + QStringLiteral("/mapfiles/kml/shapes/placemark_circle.png"));
    out.append("</href></Icon></IconStyle><LabelStyle><scale>0.8</scale></LabelStyle></Style>\n");
    out.append(STYLES);
    return plan;
}

const QByteArray DOCUMENT_END = QByteArrayLiteral("</Document></kml>");

// Appends the lines items [begin, end) of the plan's body.
void append_body(const DxfDrawing &drawing, const DxfKmlPlan &plan, std::size_t begin,
                 std::size_t end, QByteArray &out, std::size_t &placemarks)
{
    // Reads the drawing and the plan and changes only out and placemarks, so separate ranges can
    // be made independently. A folder may open in one chunk and close in another, so the pieces
    // must be joined in item order.
    const Converted &c = plan.c;
    const std::size_t vertex0 = drawing.points.size();
    const std::size_t label0 = vertex0 + drawing.vertices.size();
    for (std::size_t n = begin; n < end; ++n) {
        const BodyItem item = plan.items[n];
        switch (item.kind) {
        case BodyItem::FolderStart:
            out.append("<Folder><name>");
            append_kml_escaped(out, drawing.layers[item.index].name);
            out.append("</name>\n");
            // continue goes to the next item and so passes over the placemark count at the end of
            // the loop; the entity cases leave the switch with break to reach it.
            continue;
        case BodyItem::FolderEnd: out.append("</Folder>\n"); continue;
        case BodyItem::Point: {
            const DxfDrawnPoint &p = drawing.points[item.index];
            out.append("<Placemark><name>");
            // A point without a name of its own is shown under its block's name.
            append_kml_escaped(out, p.name.isEmpty() ? p.block : p.name);
            out.append("</name><styleUrl>#punct</styleUrl>");
            if (!p.code.isEmpty()) {
                out.append("<description>");
                append_kml_escaped(out, p.code);
                out.append("</description>");
            }
            out.append("<Point><coordinates>");
            append_lon_lat(out, c.lon_lat[item.index]);
            if (p.height) {
                out.append(',');
                append_fixed(out, *p.height, 3);
            }
            out.append("</coordinates></Point></Placemark>\n");
            break;
        }
        case BodyItem::Path: {
            const DxfDrawnPath &path = drawing.paths[item.index];
            const std::size_t first = vertex0 + path.first;
            const bool polygon = path.closed && path.count >= 3;
            out.append(polygon ? "<Placemark><styleUrl>#poligon</styleUrl><Polygon><tessellate>1"
                                 "</tessellate><outerBoundaryIs><LinearRing><coordinates>"
                               : "<Placemark><styleUrl>#linie</styleUrl><LineString><tessellate>1"
                                 "</tessellate><coordinates>");
            for (std::size_t j = 0; j < path.count; ++j) {
                if (j)
                    out.append(' ');
                append_lon_lat(out, c.lon_lat[first + j]);
            }
            // A KML ring ends where it began; a closed pair is drawn back.
            if (path.closed) {
                // Vertices A B C are written A B C A as a ring; a closed pair A B becomes the line
                // A B A, since a ring needs three distinct corners.
                out.append(' ');
                append_lon_lat(out, c.lon_lat[first]);
            }
            out.append(polygon ? "</coordinates></LinearRing></outerBoundaryIs></Polygon>"
                                 "</Placemark>\n"
                               : "</coordinates></LineString></Placemark>\n");
            break;
        }
        case BodyItem::Label:
            out.append("<Placemark><name>");
            append_kml_escaped(out, drawing.labels[item.index].text);
            out.append("</name><styleUrl>#text</styleUrl><Point><coordinates>");
            append_lon_lat(out, c.lon_lat[label0 + item.index]);
            out.append("</coordinates></Point></Placemark>\n");
            break;
        }
        ++placemarks;
    }
}

} // namespace

std::optional<QByteArray> build_dxf_kml(const DxfDrawing &drawing, const Transformation &to_wgs,
                                        const QString &title, const QString &icon_host,
                                        DxfKmlSummary *summary, QString *error)
{
    DxfKmlSummary local;
    const std::optional<DxfKmlPlan> plan =
        plan_dxf_kml(drawing, to_wgs, title, icon_host, summary ? *summary : local, error);
    if (!plan)
        return std::nullopt;
    QByteArray out = plan->head;
    std::size_t placemarks = 0;
    // The whole body in one range: the plan's chunk size matters only when writing to a device.
    append_body(drawing, *plan, 0, plan->items.size(), out, placemarks);
    out.append(DOCUMENT_END);
    return out;
}

bool write_dxf_kml(const DxfDrawing &drawing, const Transformation &to_wgs, const QString &path,
                   const QString &icon_host, DxfKmlSummary *summary, QString *error)
{
    DxfKmlSummary local;
    // Planned before the path is opened for writing, so a refused drawing doesn't get that far.
    // The document's title is the file name without its last suffix: "plan.v2.kmz" gives
    // "plan.v2".
    const std::optional<DxfKmlPlan> plan =
        plan_dxf_kml(drawing, to_wgs, QFileInfo(path).completeBaseName(), icon_host,
                     summary ? *summary : local, error);
    if (!plan)
        return false;
    const KmlForm form = kml_form(output_form_for_path(ExportKind::PlanDrawing, path));
    // A drawing's document is large and repetitive: zlib's fastest level
    // compresses it a few times faster than the default, to a KMZ about a
    // fifth larger.
    return write_to_path(
        path,
        [&](QIODevice *device, QString *inner) {
            return write_kml_document(
                device, form, 1, plan->head, plan->items.size(), plan->chunk,
                [&](std::size_t begin, std::size_t end, QByteArray &out, std::size_t &placemarks) {
                    append_body(drawing, *plan, begin, end, out, placemarks);
                },
                DOCUMENT_END, nullptr, inner);
        },
        error);
}

QString dxf_kml_report(const DxfKmlSummary &summary)
{
    auto count = [](std::size_t n, const char *one, const char *many) {
        return counted(std::int64_t(n), QString::fromUtf8(one), QString::fromUtf8(many));
    };
    QString text =
        QStringLiteral("%1, %2, %3, %4, în %5")
            .arg(count(summary.points, "punct", "puncte"), count(summary.lines, "linie", "linii"),
                 count(summary.polygons, "poligon", "poligoane"),
                 count(summary.labels, "text", "texte"),
                 count(summary.folders, "strat", "straturi"));
    if (!summary.outside.empty()) {
        text += QStringLiteral("\nÎn afara grilei oficiale, lăsate deoparte: %1")
                    .arg(count(summary.outside_total(), "entitate", "entități"));
        // Here count is the layer's number of entities and hides the lambda of the same name.
        for (const auto &[layer, count] : summary.outside)
            text += QStringLiteral("\n  • stratul „%1”: %2").arg(layer).arg(count);
    }
    return text;
}

} // namespace velamira
