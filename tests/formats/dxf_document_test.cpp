/*
 * Checks how DXF drawings become text and when they are refused. Single pairs are compared as
 * bytes, while small drawings are saved to a temporary folder and read back through
 * check_dxf_file, whose summary is compared field by field. Drawings with a fault must give a
 * message and leave the output empty. The stream tests share surveyed_drawing, which makes
 * entities by index: one test spoils a single entity as it is made, the other turns the same
 * stream into held entities and expects equal results from both.
 */
#include "formats/dxf_document.h"
#include "formats/dxf_points.h"

#include "dxf_check.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

// Each call starts with a fresh emitter, so the result holds only what produce wrote.
QByteArray emitted(const std::function<void(DxfEmitter &)> &produce)
{
    DxfEmitter emitter;
    produce(emitter);
    return emitter.take();
}

// The folder belongs to the caller and must outlive the check. A failed save is recorded, but the
// checker still runs.
DxfCheck saved_and_checked(const DxfDocument &doc, const QTemporaryDir &dir)
{
    const QString path = dir.filePath("desen.dxf");
    QString error;
    EXPECT_TRUE(doc.save(path, &error)) << error.toStdString();
    return check_dxf_file(path);
}

} // namespace

TEST(DxfEmitter, WritesPairsWithoutLocaleOrLineBreaksInValues)
{
    struct Case {
        std::function<void(DxfEmitter &)> produce;
        QByteArray expected;
    };
    // A pair is a code padded to three columns and a value on its own line. Reals keep a decimal
    // point or an exponent, so 2 becomes 2.0, and enough digits to read back the same number. In
    // texts each \r and each \n becomes one space, hence two after "a"; a line break left in would
    // be read as the start of the next pair.
    const Case cases[] = {
        {[](DxfEmitter &e) { e.real(10, 564814.331); }, " 10\n564814.331\n"},
        {[](DxfEmitter &e) { e.real(40, 2); }, " 40\n2.0\n"},
        {[](DxfEmitter &e) { e.real(20, -0.1 - 0.2); }, " 20\n-0.30000000000000004\n"},
        {[](DxfEmitter &e) { e.real(14, 1e20); }, " 14\n1e+20\n"},
        {[](DxfEmitter &e) { e.integer(370, -3); }, "370\n-3\n"},
        {[](DxfEmitter &e) { e.handle(5, 0x2AF); }, "  5\n2AF\n"},
        {[](DxfEmitter &e) { e.handle(330, 0); }, "330\n0\n"},
        {[](DxfEmitter &e) { e.handle(5, ~0ull); }, "  5\nFFFFFFFFFFFFFFFF\n"},
        {[](DxfEmitter &e) { e.real(30, -0.0); }, " 30\n-0.0\n"},
        {[](DxfEmitter &e) { e.real(30, 1e-7); }, " 30\n1e-07\n"},
        {[](DxfEmitter &e) { e.text(1, "a\r\nb\rc\nd"); }, "  1\na  b c d\n"},
        {[](DxfEmitter &e) { e.text(1, ""); }, "  1\n\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(emitted(c.produce), c.expected);

    // The emitter remembers: one number that is not finite among good ones is enough to turn
    // all_finite false.
    DxfEmitter e;
    e.real(10, 1);
    EXPECT_TRUE(e.all_finite());
    e.real(10, std::nan(""));
    EXPECT_FALSE(e.all_finite());
}

TEST(DxfDocument, ExistingLayerKeepsItsColour)
{
    DxfDocument doc;
    EXPECT_TRUE(doc.add_layer("Puncte", 3));
    // Layer names are compared without regard to case, so this is the layer above and colour 3
    // stays.
    EXPECT_FALSE(doc.add_layer("PUNCTE", 7));
    EXPECT_FALSE(doc.add_layer("0", 2));
    // Layer "0" is there from the start, which is why it could not be added and why "Puncte" is at
    // index 1.
    ASSERT_EQ(doc.layers().size(), 2u);
    EXPECT_EQ(doc.layers()[1].color, 3);
    EXPECT_EQ(doc.add_block("*model_space"), nullptr);
}

TEST(DxfDocument, EmptyDrawingIsValid)
{
    QTemporaryDir dir;
    const DxfCheck check = saved_and_checked(DxfDocument(), dir);
    EXPECT_EQ(check.exit_code, 0) << check.output.toStdString();
}

// The KML drawing's shape: points, open lines and closed rings together.
TEST(DxfDocument, PolylinesBesidePointsAreValid)
{
    DxfDocument doc;
    doc.header.insunits = 6;
    // A save refuses entities on a layer the drawing lacks, so the layers of the entities below
    // have to be added before it.
    doc.add_layer(POINTS_LAYER, 7);
    doc.add_layer(POINT_TEXT_LAYER, 5);
    doc.add_layer("Polilinii", 3);
    doc.add_layer("Poligoane", 5);
    _build_punct_block(doc, 0.4);
    add_punct_reference(doc, "", {564814.331, 646876.315, 0}, "");

    DxfLwPolyline line;
    line.layer = "Polilinii";
    line.vertices = {{564814.331, 646876.315}, {564900.5, 646950.25}};
    doc.modelspace.push_back(line);
    DxfLwPolyline ring; // as KML lists it: the first vertex repeated at the end
    ring.layer = "Poligoane";
    ring.closed = true;
    ring.vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    doc.modelspace.push_back(ring);
    // These are the smallest and largest x and y of the entities above, given by hand: the ring
    // starts at the origin and the line ends at the far corner.
    _set_dxf_extents(doc, 0, 0, 564900.5, 646950.25);

    QTemporaryDir dir;
    const DxfCheck check = saved_and_checked(doc, dir);
    // Without a good exit code the summary is not worth comparing, so the test stops here.
    ASSERT_EQ(check.exit_code, 0) << check.output.toStdString();
    const QJsonObject s = check.summary;
    EXPECT_EQ(s["layers"]["Polilinii"]["color"].toInt(), 3);
    EXPECT_EQ(s["layers"]["Poligoane"]["color"].toInt(), 5);
    // The empty name must still give an attribute. A missing one would also read as empty text
    // here.
    EXPECT_EQ(s["modelspace"]["inserts"][0]["attribs"]["DENPCT"]["value"].toString(), "");

    const QJsonArray polylines = s["modelspace"]["lwpolylines"].toArray();
    ASSERT_EQ(polylines.size(), 2);
    EXPECT_EQ(polylines[0]["layer"].toString(), "Polilinii");
    EXPECT_FALSE(polylines[0]["closed"].toBool());
    EXPECT_EQ(polylines[0]["points"].toArray(),
              QJsonArray({QJsonArray{564814.331, 646876.315}, QJsonArray{564900.5, 646950.25}}));
    EXPECT_EQ(polylines[1]["layer"].toString(), "Poligoane");
    EXPECT_TRUE(polylines[1]["closed"].toBool());
    // The repeated first vertex is kept beside the closed flag: four corners and the repetition
    // make 5.
    EXPECT_EQ(polylines[1]["points"].toArray().size(), 5);
}

TEST(DxfDocument, InconsistentDrawingIsNotWritten)
{
    struct Case {
        const char *label;
        std::function<void(DxfDocument &)> spoil;
        const char *message_part;
    };
    const Case cases[] = {
        {"entity on a missing layer",
         [](DxfDocument &d) {
             DxfLine line;
             line.layer = "Lipsă";
             d.modelspace.push_back(line);
         },
         "Lipsă"},
        {"reference to a missing block",
         [](DxfDocument &d) {
             DxfInsert insert;
             insert.block = "NUEXISTA";
             d.modelspace.push_back(insert);
         },
         "NUEXISTA"},
        {"coordinate that is not a number",
         [](DxfDocument &d) {
             DxfCircle circle;
             circle.center.x = std::nan("");
             d.modelspace.push_back(circle);
         },
         "număr"},
        {"circle of radius 0",
         [](DxfDocument &d) {
             DxfCircle circle;
             circle.radius = 0;
             d.modelspace.push_back(circle);
         },
         "cerc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DxfDocument doc;
        // The document is new for each case, so the one fault put in is the only one to report.
        c.spoil(doc);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_FALSE(doc.save(&buffer, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message_part))) << error.toStdString();
        // The check has to come before any output, so that a refused drawing leaves no
        // half-written header.
        EXPECT_TRUE(buffer.data().isEmpty());
    }
}

namespace {

// A stream of circles and closed polylines (of 1 to 4 vertices) told by
// their kinds; the polylines' layer and a coordinate that is not a number at
// one entity are the faults it may have.
DxfDocument surveyed_drawing(const QString &ring_layer, std::size_t nan_at)
{
    DxfDocument doc;
    doc.add_layer("Cercuri", 1);
    doc.add_layer("Inele", 3);
    DxfCircle circle;
    circle.layer = "Cercuri";
    circle.radius = 0.5;
    DxfLwPolyline ring;
    ring.layer = ring_layer;
    ring.closed = true;
    doc.modelspace.push_back(circle);   // held entities come first
    doc.modelspace_stream.count = 5000; // several chunks
    doc.modelspace_stream.kinds = {circle, ring};
    // Everything is captured by value because the function is called long after this one has
    // returned. Even i are circles, odd i polylines.
    doc.modelspace_stream.make = [=](std::size_t i, DxfEntity &entity) {
        const double x = i == nan_at ? std::nan("") : 564814.331 + double(i);
        if (i % 2 == 0) {
            DxfCircle &c = dxf_entity_as<DxfCircle>(entity);
            // Starting from the sample overwrites whatever the entity held from an earlier call.
            c = circle;
            c.center = {x, 646876.315, double(i % 7)};
            return;
        }
        DxfLwPolyline &r = dxf_entity_as<DxfLwPolyline>(entity);
        // The sample has no vertices, so this also empties the list before the loop fills it. For
        // odd i, i % 4 is 1 or 3, which gives 2 or 4 vertices.
        r = ring;
        for (std::size_t v = 0; v <= i % 4; ++v)
            r.vertices.push_back({x + double(v), 646876.315 - double(v)});
    };
    // An index into kinds, which must follow the same even and odd rule as make.
    doc.modelspace_stream.kind = [](std::size_t i) { return i % 2; };
    // Must agree with make, since the stream is checked by this answer and not by its entities. An
    // nan_at of std::size_t(-1) matches no index, so all numbers are finite.
    doc.modelspace_stream.numbers_finite = [=](std::size_t i) { return i != nan_at; };
    return doc;
}

struct Saved {
    bool ok = false;
    QString error;
    QByteArray bytes;
};

Saved saved(const DxfDocument &doc)
{
    Saved s;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    s.ok = doc.save(&buffer, &s.error);
    // The bytes are kept after a failure too, so a caller can see what a refused drawing let out.
    s.bytes = buffer.data();
    return s;
}

} // namespace

// A stream whose entities of one kind do not all have the shape of its
// sample would be written with the sample's layer, codes and handle count:
// the drawing is refused instead, in every build.
TEST(DxfDocument, AStreamThatBreaksItsKindsIsRefused)
{
    // Each case changes one property that polylines share with their sample. "Cercuri" is an
    // existing layer, so the refusal cannot come from a missing one.
    const struct {
        const char *label;
        std::function<void(DxfLwPolyline &)> spoil;
    } cases[] = {
        {"another layer", [](DxfLwPolyline &r) { r.layer = "Cercuri"; }},
        {"open instead of closed", [](DxfLwPolyline &r) { r.closed = false; }},
        {"a width", [](DxfLwPolyline &r) { r.width = 0.5; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        DxfDocument doc = surveyed_drawing("Inele", std::size_t(-1));
        // The original function is copied first, as the new one put in its place calls it.
        const auto make = doc.modelspace_stream.make;
        const auto spoil = c.spoil;
        doc.modelspace_stream.make = [make, spoil](std::size_t i, DxfEntity &entity) {
            make(i, entity);
            // The index is odd, so the entity is a polyline; std::get would throw on a circle. It
            // lies deep in the stream, while kind and numbers_finite still describe it as sound.
            if (i == 4001)
                spoil(std::get<DxfLwPolyline>(entity));
        };
        const Saved s = saved(doc);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.error, QStringLiteral("Desenul DXF nu a fost scris: un element al desenului "
                                          "nu are forma celorlalte de felul lui."));
        // A file at a path stays as it was.
        QTemporaryDir dir;
        const QString path = dir.filePath("inele.dxf");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vechi");
        old.close();
        QString error;
        EXPECT_FALSE(doc.save(path, &error));
        // Opening by name again reads whatever is at the path now, so a replaced file would be
        // noticed.
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "vechi");
    }
}

// A stream told by kinds is checked without making its entities: it must
// give the bytes and the refusals of the same entities held whole.
TEST(DxfDocument, StreamToldByKindsActsAsTheHeldDrawing)
{
    const std::size_t none = std::size_t(-1);
    struct Case {
        const char *label;
        QString ring_layer;
        std::size_t nan_at;
        const char *message_part; // nullptr: written
    };
    // The first fault in entity order decides, and within one entity the layer comes before the
    // numbers. Entity 1 is the first polyline, so a bad number there loses to its missing layer;
    // at entity 0, a circle on a good layer, the number is met first.
    const Case cases[] = {
        {"written", "Inele", none, nullptr},
        {"coordinate that is not a number", "Inele", 3000, "număr"},
        {"polylines on a missing layer", "Lipsă", none, "Lipsă"},
        {"both: the layer comes first", "Lipsă", 1, "Lipsă"},
        {"both: the number comes first", "Lipsă", 0, "număr"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const DxfDocument streamed = surveyed_drawing(c.ring_layer, c.nan_at);
        // Built a second time because hold_stream changes the document it is called on.
        DxfDocument held = surveyed_drawing(c.ring_layer, c.nan_at);
        held.hold_stream();
        const Saved from_stream = saved(streamed);
        const Saved whole = saved(held);
        EXPECT_EQ(from_stream.ok, c.message_part == nullptr);
        EXPECT_EQ(whole.ok, from_stream.ok);
        // The whole messages must match, not only the fact of a refusal.
        EXPECT_EQ(from_stream.error, whole.error);
        if (c.message_part)
            EXPECT_TRUE(from_stream.error.contains(QString::fromUtf8(c.message_part)))
                << from_stream.error.toStdString();
        EXPECT_TRUE(from_stream.bytes == whole.bytes);
    }
}
