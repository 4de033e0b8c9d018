// The KML-to-DXF drawing, read back by the independent DXF checker.
#include "dxf_check.h"
#include "dxf_fixtures.h"
#include "formats/kml_dxf.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

// Drawn through scaled_to_stereo, so that every expected number is simple.
KmlFeatures project()
{
    // The scaling multiplies degrees by 1000, so 26.125 becomes 26125. The fractions are eighths
    // and sixteenths, exact in binary, which lets vertices and extents be compared without a
    // tolerance.
    KmlFeatures f;
    f.points = {{"P1", {26.0, 46.0, 142.3}}, {"", {26.125, 46.125, 0}}};
    f.lines = {{"L", {{26.0, 46.0, 5}, {26.25, 46.0625, 6}}}, {"one", {{26.25, 46.25, 0}}}};
    f.polygons = {{"G",
                   {{26.0, 46.0, 0},
                    {26.125, 46.0, 0},
                    {26.125, 46.125, 0},
                    {26.0, 46.125, 0},
                    {26.0, 46.0, 0}}}};
    return f;
}

// The checker gives each vertex as a JSON array, so a pair built here compares with it directly.
QJsonArray xy(double x, double y)
{
    return {x, y};
}

} // namespace

// Each test draws into its own temporary folder. A drawing goes through write_kml_dxf and then the
// checker, so the expectations rest on what the file holds and not on the writer's own structures.
class KmlDxf : public ::testing::Test {
protected:
    DxfCheck draw(const KmlFeatures &f)
    {
        const QString path = dir.filePath("proiect_kml.dxf");
        QString error;
        // EXPECT and not ASSERT, since draw returns a value; after a failure the caller goes on
        // with whatever the checker could read.
        EXPECT_TRUE(write_kml_dxf(f, scaled_to_stereo, path, &error)) << error.toStdString();
        const DxfCheck check = check_dxf_file(path);
        EXPECT_EQ(check.exit_code, 0) << check.output.toStdString();
        return check;
    }
    QTemporaryDir dir;
};

TEST_F(KmlDxf, LayersReferencesPolylinesAndFraming)
{
    const QJsonObject s = draw(project()).summary;
    EXPECT_EQ(s["header"]["$INSUNITS"].toInt(), 6);
    const QJsonObject layers = s["layers"].toObject();
    EXPECT_EQ(layers["Puncte"]["color"].toInt(), 7);
    EXPECT_EQ(layers["Punct_Text"]["color"].toInt(), 5);
    EXPECT_EQ(layers["Polilinii"]["color"].toInt(), 3);
    EXPECT_EQ(layers["Poligoane"]["color"].toInt(), 5);

    const QJsonArray inserts = s["modelspace"]["inserts"].toArray();
    ASSERT_EQ(inserts.size(), 2);
    // The attribute text has two decimals, 142.3 giving "142.30", while the insertion point keeps
    // the height as a number.
    const struct {
        const char *name, *cota;
        double x, y, z;
    } refs[] = {{"P1", "142.30", 26000, 46000, 142.3},
                // A placemark without an altitude: its height is unknown, COTA empty.
                {"", "", 26125, 46125, 0}};
    // The references follow the order of the points in the features, so index i pairs them with
    // refs.
    for (int i = 0; i < 2; ++i) {
        const QJsonObject ref = inserts[i].toObject();
        EXPECT_EQ(ref["name"].toString(), "PUNCT");
        EXPECT_EQ(ref["layer"].toString(), "Puncte");
        EXPECT_NEAR(ref["insert"][0].toDouble(), refs[i].x, 1e-6);
        EXPECT_NEAR(ref["insert"][1].toDouble(), refs[i].y, 1e-6);
        EXPECT_NEAR(ref["insert"][2].toDouble(), refs[i].z, 1e-9);
        EXPECT_EQ(ref["attribs"]["DENPCT"]["value"].toString(), refs[i].name);
        EXPECT_EQ(ref["attribs"]["COTA"]["value"].toString(), refs[i].cota);
        EXPECT_EQ(ref["attribs"]["COD"]["value"].toString(), "");
    }

    // The one-vertex line draws nothing; the ring keeps its repeated vertex.
    const QJsonArray polylines = s["modelspace"]["lwpolylines"].toArray();
    ASSERT_EQ(polylines.size(), 2);
    EXPECT_EQ(polylines[0]["layer"].toString(), "Polilinii");
    EXPECT_FALSE(polylines[0]["closed"].toBool());
    EXPECT_EQ(polylines[0]["points"].toArray(), QJsonArray({xy(26000, 46000), xy(26250, 46062.5)}));
    EXPECT_EQ(polylines[1]["layer"].toString(), "Poligoane");
    EXPECT_TRUE(polylines[1]["closed"].toBool());
    EXPECT_EQ(polylines[1]["points"].toArray().size(), 5);
    EXPECT_EQ(polylines[1]["points"][4], xy(26000, 46000));

    // Box over every vertex, the single-vertex line included: 26000..26250 x
    // 46000..46250, span 250, r = max(250 / 200, 0.4) = 1.25, margin 13.5.
    EXPECT_EQ(s["header"]["$EXTMIN"].toArray(), QJsonArray({25986.5, 45986.5, 0.0}));
    // 26250 + 13.5 = 26263.5 and 46250 + 13.5 = 46263.5; without the single-vertex line the top
    // would lie lower, at 46125 plus the margin.
    EXPECT_EQ(s["header"]["$EXTMAX"].toArray(), QJsonArray({26263.5, 46263.5, 0.0}));
    const QJsonArray block = s["blocks"]["PUNCT"]["entities"].toArray();
    ASSERT_FALSE(block.isEmpty());
    EXPECT_EQ(block[0]["type"].toString(), "CIRCLE");
    EXPECT_DOUBLE_EQ(block[0]["radius"].toDouble(), 1.25);
}

TEST_F(KmlDxf, RadiusAndFramingCases)
{
    // The wide line covers 1000 by 500 metres, so its radius is 1000 / 200 = 5. Vertices that draw
    // nothing still count: (1,1) and (2,2) are 1000 metres apart and give 5 as well. A single
    // point has no extent, so the span is taken as 50, and 50 / 200 = 0.25 is raised to 0.4.
    const struct {
        const char *what;
        KmlFeatures features;
        double radius;
        int inserts, polylines;
    } cases[] = {
        {"a single point: span 50, r = 0.4", {{{"A", {26, 46, 0}}}, {}, {}}, 0.4, 1, 0},
        {"nothing at all", {}, 0.4, 0, 0},
        {"a wide line: span / 200", {{}, {{"L", {{0, 0, 0}, {1, 0.5, 0}}}}, {}}, 5.0, 0, 1},
        {"only single-vertex geometry",
         {{}, {{"L", {{1, 1, 0}}}}, {{"G", {{2, 2, 0}}}}},
         5.0,
         0,
         0},
    };
    for (const auto &c : cases) {
        const QJsonObject s = draw(c.features).summary;
        EXPECT_DOUBLE_EQ(s["blocks"]["PUNCT"]["entities"][0]["radius"].toDouble(), c.radius)
            << c.what;
        EXPECT_EQ(s["modelspace"]["inserts"].toArray().size(), c.inserts) << c.what;
        EXPECT_EQ(s["modelspace"]["lwpolylines"].toArray().size(), c.polylines) << c.what;
        // The four layers must be there even when nothing is drawn on them.
        EXPECT_EQ(s["layers"].toObject().size() >= 4, true) << c.what;
    }
}

TEST_F(KmlDxf, AFailedConversionWritesNothing)
{
    KmlFeatures f = project();
    // One vertex in the middle of the last feature is spoiled: 5000 degrees scale to 5,000,000
    // metres, outside the range. The points and lines before it convert well, yet no partial
    // drawing may be left on disk.
    f.polygons[0].positions[2].lon = 5000;
    const QString path = dir.filePath("proiect_kml.dxf");
    QString error;
    EXPECT_FALSE(write_kml_dxf(f, scaled_to_stereo, path, &error));
    EXPECT_TRUE(error.contains("„G”")) << error.toStdString();
    EXPECT_TRUE(error.contains("în afara domeniului")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));

    // A height whose text cannot be a DXF value refuses the drawing.
    f = project();
    f.points[1].position.z = -1e300;
    // The message quotes the point's name, here with a letter outside ASCII.
    f.points[1].name = "înalt";
    error.clear();
    EXPECT_FALSE(write_kml_dxf(f, scaled_to_stereo, path, &error));
    EXPECT_EQ(error, "Cota punctului „înalt” este prea mare pentru un desen DXF.");
    EXPECT_FALSE(QFile::exists(path));

    // Without the PROJ transformations every conversion fails with a reason.
    Converter none;
    // The converter never went through create_transforms. The error is cleared first so that the
    // text checked below can only come from this call.
    error.clear();
    EXPECT_FALSE(write_kml_dxf(
        project(), wgs_to_stereo_with(Transformation(none, Direction::wgs2st, Method::standard)),
        path, &error));
    EXPECT_TRUE(error.contains("PROJ")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(KmlDxf, StereoCoordinatesThroughProj)
{
    Converter converter;
    QString error;
    ASSERT_TRUE(create_transforms(converter, &error)) << error.toStdString();
    KmlFeatures f;
    f.points = {{"R", {26.9807908, 46.5575817, 0}}};
    // Building stops before any file is written, so the coordinates are checked at full precision
    // and not as DXF text.
    const std::optional<DxfDocument> doc = build_kml_drawing(
        f, wgs_to_stereo_with(Transformation(converter, Direction::wgs2st, Method::standard)),
        &error);
    ASSERT_TRUE(doc) << error.toStdString();
    // The point is the only feature, so the first entity must be its block reference; get_if gives
    // null for any other kind.
    const auto *ref = std::get_if<DxfInsert>(&doc->modelspace.at(0));
    ASSERT_TRUE(ref);
    // The same pair of positions is converted the other way in export_results_test.cpp. One
    // centimetre is allowed here.
    EXPECT_NEAR(ref->insert.x, 651967.563, 0.01);
    EXPECT_NEAR(ref->insert.y, 563892.256, 0.01);
}
