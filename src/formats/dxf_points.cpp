/*
 * Builds the point drawing from survey results and saves it as DXF. The frame comes first: layers,
 * the marker block sized from the spread of the points, and the extents. The references are made
 * by index through closures in the document's stream, which saving reads directly and the
 * in-memory builder collects before it returns. These closures refer to the results and the
 * coordinate system, so both must outlive the use of the stream. Writing starts with a check of
 * the results, so a refusal leaves the output untouched.
 */
#include "formats/dxf_points.h"

#include "formats/device_write.h"
#include "points/number_text.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace velamira {

// With divisor 120, a span of 600 gives 5, a span of 12 gives 0.1 and is raised to 0.4, and a span
// of 0 gives 50 / 120, about 0.42.
double marker_radius_for_span(double span, double divisor)
{
    if (span == 0)
        span = 50.0;
    return std::max(span / divisor, 0.4);
}

DxfVec3 drawing_position(const Point &point, const CoordinateSystem &system)
{
    return {point.shown(system, 0), point.shown(system, 1), placed_height(point)};
}

double marker_radius(const ResultList &results, const CoordinateSystem &system)
{
    return marker_radius(ResultListSource(results), system);
}

// Fewer than two results have no spread and take the radius of span 0. Otherwise the larger of the
// two ranges counts, so the order of the axes does not matter.
double marker_radius(const ResultSource &results, const CoordinateSystem &system)
{
    if (results.size() < 2)
        return marker_radius_for_span(0, 120.0);
    const AxisRole x = system.axes[0].role;
    const AxisRole y = system.axes[1].role;
    ResultRecord scratch;
    const Point &first = results.at(0, scratch).point;
    // Copies of the numbers: the next at() call may reuse scratch, so `first` is not read after
    // this line.
    double xmin = first.value(x), xmax = xmin, ymin = first.value(y), ymax = ymin;
    for (std::size_t i = 1; i < results.size(); ++i) {
        const Point &p = results.at(i, scratch).point;
        xmin = std::min(xmin, p.value(x));
        xmax = std::max(xmax, p.value(x));
        ymin = std::min(ymin, p.value(y));
        ymax = std::max(ymax, p.value(y));
    }
    return marker_radius_for_span(std::max(xmax - xmin, ymax - ymin), 120.0);
}

// With r = 5 the text is 7 high and the cross reaches 8.5 each way, past the circle. The texts
// start 8 to the right of the centre, at y = 8, -15 and -24.8, the last one 5.95 high.
void _build_punct_block(DxfDocument &doc, double r)
{
    DxfBlock *block = doc.add_block(PUNCT_BLOCK);
    if (!block)
        return;                 // the first definition stays, whatever its radius
    const double th = 1.4 * r;  // text height
    const double off = 1.6 * r; // text offset from the centre
    const double arm = 1.7 * r; // half length of the cross lines

    // Geometry on layer 0, BYLAYER: it takes the layer of each reference.
    DxfCircle circle;
    circle.radius = r;
    block->entities.push_back(circle);
    DxfLine horizontal;
    horizontal.start = {-arm, 0, 0};
    horizontal.end = {arm, 0, 0};
    block->entities.push_back(horizontal);
    DxfLine vertical;
    vertical.start = {0, -arm, 0};
    vertical.end = {0, arm, 0};
    block->entities.push_back(vertical);

    auto attdef = [&](const char *tag, const char *prompt, DxfVec3 insert, double height) {
        DxfAttdef a;
        a.layer = POINT_TEXT_LAYER;
        a.tag = QString::fromLatin1(tag);
        a.prompt = QString::fromLatin1(prompt);
        a.insert = insert;
        a.height = height;
        // References copy this flag from the definition, so their attributes are hidden too.
        a.flags = DXF_ATTRIB_INVISIBLE;
        block->entities.push_back(a);
    };
    attdef("DENPCT", "DenPct=", {off, off, 0}, th);
    attdef("COTA", "Z=", {off, -off - th, 0}, th);
    attdef("COD", "Cod=", {off, -off - th * 2.4, 0}, th * 0.85);
}

// A box of 100 by 40 has a margin of 6, so the view is 40 + 12 = 52 high. A single point has a
// margin of 1 and a view 2 high.
void _set_dxf_extents(DxfDocument &doc, double xmin, double ymin, double xmax, double ymax)
{
    const double pad = std::max(xmax - xmin, ymax - ymin) * 0.05 + 1.0;
    const DxfVec3 lo{xmin - pad, ymin - pad, 0};
    const DxfVec3 hi{xmax + pad, ymax + pad, 0};
    if (std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y)) {
        doc.header.extmin = lo;
        doc.header.extmax = hi;
    }
    const double cx = (xmin + xmax) / 2;
    const double cy = (ymin + ymax) / 2;
    const double height = (ymax - ymin) + 2 * pad;
    // Tested apart from the extents, since either can fail alone: with xmin and xmax both 1e308
    // their sum overflows, while the extents stay finite.
    if (std::isfinite(cx) && std::isfinite(cy) && std::isfinite(height) && height > 0) {
        doc.active_viewport.center_x = cx;
        doc.active_viewport.center_y = cy;
        doc.active_viewport.height = height;
    }
}

namespace {

// Sets `field` to `value`, skipping the copy (and the count of references it
// takes, shared by every thread) when the field already holds that string.
void share(QString &field, const QString &value)
{
    // The address is enough to spot a string shared earlier: the field keeps its buffer alive, so
    // that address cannot have passed to other text. Equal text in another buffer is simply
    // assigned.
    if (field.constData() != value.constData() || field.size() != value.size())
        field = value;
}

// Sets `text` to fixed(z, 2), in the memory it holds already.
void set_height_text(QString &text, double z)
{
    char digits[64];
    const char *const end = write_fixed(digits, z, 2);
    if (!end) {
        text = fixed(z, 2);
        return;
    }
    // Going from 99.50 to 100.50 needs a resize, from 99.50 to 98.20 none. data() then detaches a
    // string shared with a copy, so the copy keeps its text.
    if (text.size() != end - digits)
        text.resize(qsizetype(end - digits));
    QChar *out = text.data();
    for (const char *p = digits; p != end; ++p)
        *out++ = QLatin1Char(*p);
}

} // namespace

// Works on its own copy of the block, so it does not depend on the drawing's block list
// afterwards. Definitions are kept by index, which stays right when this object is copied. Tags
// must match exactly.
PunctReferences::PunctReferences(const DxfBlock &punct) : punct_(punct)
{
    for (std::size_t i = 0; i < punct_.entities.size(); ++i) {
        const auto *def = std::get_if<DxfAttdef>(&punct_.entities[i]);
        if (!def)
            continue;
        Value value = Value::Default;
        if (def->tag == QLatin1String("DENPCT"))
            value = Value::Name;
        else if (def->tag == QLatin1String("COTA"))
            value = Value::Height;
        else if (def->tag == QLatin1String("COD"))
            value = Value::Code;
        attributes_.push_back({i, value, def->insert});
    }
}

// `insert` may still hold an earlier reference, so even default values such as scale and rotation
// are set again. resize keeps the attributes already there, and with them the string memory that
// share and set_height_text reuse.
void PunctReferences::make(const QString &name, const DxfVec3 &at, const QString &code,
                           DxfInsert &insert, bool height_known) const
{
    share(insert.layer, POINTS_LAYER);
    insert.color = DXF_BYLAYER;
    share(insert.block, punct_.name);
    insert.insert = at;
    insert.scale = {1, 1, 1};
    insert.rotation = 0;
    insert.attribs.resize(attributes_.size());
    for (std::size_t n = 0; n < attributes_.size(); ++n) {
        const DxfAttdef &def = std::get<DxfAttdef>(punct_.entities[attributes_[n].entity]);
        DxfAttrib &a = insert.attribs[n];
        share(a.layer, def.layer);
        a.color = def.color;
        a.height = def.height;
        a.flags = def.flags;
        share(a.tag, def.tag);
        // Unscaled and unrotated: the definition's offset moved to the point.
        a.insert = {at.x + def.insert.x, at.y + def.insert.y, at.z + def.insert.z};
        switch (attributes_[n].value) {
        case Value::Name: share(a.value, name); break;
        // An unknown height arrives as Z 0, whose text would read like a measured 0.00; hence the
        // flag.
        case Value::Height:
            if (height_known)
                set_height_text(a.value, at.z);
            else
                a.value.clear();
            break;
        case Value::Code: share(a.value, code); break;
        case Value::Default: share(a.value, def.default_value); break;
        }
    }
}

DxfInsert PunctReferences::kind() const
{
    DxfInsert insert;
    make(QString(), {}, QString(), insert);
    return insert;
}

// The sums are tested too, as a finite position plus a finite offset can overflow: 1.7e308 + 1e308
// is infinite.
bool PunctReferences::numbers_finite(const DxfVec3 &at) const
{
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z))
        return false;
    for (const Attribute &a : attributes_) {
        if (!std::isfinite(at.x + a.offset.x) || !std::isfinite(at.y + a.offset.y) ||
            !std::isfinite(at.z + a.offset.z))
            return false;
    }
    return true;
}

namespace {

// The drawing without its references, framed around the results.
DxfDocument points_drawing_frame(const ResultSource &results, const CoordinateSystem &system)
{
    DxfDocument doc;
    doc.header.insunits = 6;
    doc.add_layer(POINTS_LAYER, 7);
    doc.add_layer(POINT_TEXT_LAYER, 5);
    // Done before the empty check, so a drawing without results still gets its marker block.
    _build_punct_block(doc, marker_radius(results, system));
    if (results.size() == 0)
        return doc;
    ResultRecord scratch;
    const DxfVec3 first = drawing_position(results.at(0, scratch).point, system);
    double xmin = first.x, xmax = xmin;
    double ymin = first.y, ymax = ymin;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const DxfVec3 at = drawing_position(results.at(i, scratch).point, system);
        xmin = std::min(xmin, at.x);
        xmax = std::max(xmax, at.x);
        ymin = std::min(ymin, at.y);
        ymax = std::max(ymax, at.y);
    }
    _set_dxf_extents(doc, xmin, ymin, xmax, ymax);
    return doc;
}

// The point drawing whose references are made while it is saved.
DxfDocument streamed_points_drawing(const ResultSource &results, const CoordinateSystem &system)
{
    DxfDocument doc = points_drawing_frame(results, system);
    // Both closures share this one object, so copying them does not copy the block.
    auto punct = std::make_shared<const PunctReferences>(*doc.find_block(PUNCT_BLOCK));
    doc.modelspace_stream.count = results.size();
    doc.modelspace_stream.make = [&results, &system, punct](std::size_t i, DxfEntity &entity) {
        // One scratch record per call, as references may be made on several threads at once.
        ResultRecord scratch;
        const ResultRecord &r = results.at(i, scratch);
        punct->make(r.name, drawing_position(r.point, system), r.desc,
                    dxf_entity_as<DxfInsert>(entity), r.point.height.has_value());
    };
    doc.modelspace_stream.kinds = {punct->kind()};
    // Has to use the same position as make above, or it would test other numbers than those
    // written.
    doc.modelspace_stream.numbers_finite = [&results, &system, punct](std::size_t i) {
        ResultRecord scratch;
        return punct->numbers_finite(drawing_position(results.at(i, scratch).point, system));
    };
    return doc;
}

// Stops at the first height that does not fit and names its point. An unknown height has no text
// and passes.
bool check_results(const ResultSource &results, QString *error)
{
    if (results.size() == 0)
        return fail(error, QStringLiteral("Niciun punct de exportat."));
    ResultRecord scratch;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ResultRecord &r = results.at(i, scratch);
        if (r.point.height && !height_fits_dxf(*r.point.height))
            return fail(error, QStringLiteral("Cota punctului „%1” este prea mare pentru "
                                              "un desen DXF.")
                                   .arg(r.name));
    }
    return true;
}

} // namespace

bool height_fits_dxf(double z)
{
    // Below 1e15 the text has at most 15 digits, a sign, the point and 2 decimals, 19 bytes, so it
    // need not be built.
    if (std::abs(z) < 1e15)
        return true;
    // The text of fixed(z, 2): digits, sign and point, one byte each.
    return fixed(z, 2).size() <= DXF_MAX_TEXT_BYTES;
}

// Copies the block and looks up its attributes on each call; for many references one
// PunctReferences is cheaper. A caller that passes Z 0 for an unknown height gets 0.00 as COTA.
void add_punct_reference(DxfDocument &doc, const QString &name, const DxfVec3 &at,
                         const QString &code)
{
    const DxfBlock *block = doc.find_block(PUNCT_BLOCK);
    if (!block)
        return;
    DxfInsert insert;
    PunctReferences(*block).make(name, at, code, insert);
    doc.modelspace.push_back(std::move(insert));
}

DxfDocument build_points_drawing(const ResultList &results, const CoordinateSystem &system)
{
    const ResultListSource source(results);
    DxfDocument doc = streamed_points_drawing(source, system);
    // The stream's closures refer to the local `source`, so the references have to be made before
    // it goes out of scope.
    doc.hold_stream();
    return doc;
}

// && stops at a failed check, so the device is not touched for refused results.
bool write_points_dxf(const ResultSource &results, QIODevice *device, QString *error,
                      const CoordinateSystem &system)
{
    return check_results(results, error) &&
           streamed_points_drawing(results, system).save(device, error);
}

bool write_points_dxf(const ResultSource &results, const QString &path, QString *error,
                      const CoordinateSystem &system)
{
    return check_results(results, error) &&
           streamed_points_drawing(results, system).save(path, error);
}

// The temporary source lives until the call returns, which covers the whole save.
bool write_points_dxf(const ResultList &results, QIODevice *device, QString *error,
                      const CoordinateSystem &system)
{
    return write_points_dxf(ResultListSource(results), device, error, system);
}

bool write_points_dxf(const ResultList &results, const QString &path, QString *error,
                      const CoordinateSystem &system)
{
    return write_points_dxf(ResultListSource(results), path, error, system);
}

} // namespace velamira
