/*
 * Checks the DXF export of surveyed points by what another reader finds in the file and by the
 * bytes themselves. Fixture tests write a drawing to a temporary folder, have it validated and
 * compare the returned JSON with positions worked out from the marker radius r. The expect helpers
 * hold that geometry once, for the block definition and for its references, so a change of layout
 * has to be made in both. The remaining tests call the export or its building blocks directly and
 * cover radius, frame, refused input, failing devices and streamed output.
 */
#include "formats/dxf_points.h"

#include "device_nodes.h"
#include "dxf_check.h"
#include "failing_device.h"

#include <QBuffer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

constexpr double TOL = 1e-9;

// The size is asserted first, so a missing key, which reads as an empty array, fails here instead
// of passing with no comparisons. ASSERT leaves only this helper; the calling test goes on. A
// tolerance of 0 demands the identical double.
void expect_numbers(const QJsonValue &value, std::vector<double> expected, double tol = TOL)
{
    const QJsonArray array = value.toArray();
    ASSERT_EQ(array.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(array[qsizetype(i)].toDouble(), expected[i], tol) << "index " << i;
}

// The marker and its three invisible attribute definitions for radius r.
void expect_punct_block(const QJsonObject &block, double r)
{
    // Every size scales with r. For r = 5 the text height is 7, the offset 8 and the cross arm
    // 8.5, so the cross reaches past the circle.
    const double th = 1.4 * r, off = 1.6 * r, arm = 1.7 * r;
    expect_numbers(block["base_point"], {0, 0, 0});
    const QJsonArray e = block["entities"].toArray();
    ASSERT_EQ(e.size(), 6);
    // The order of the entities is part of the check: circle and two lines first, then the three
    // attribute definitions, which the second loop finds at index 3 + i.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e[i]["layer"].toString(), i < 3 ? "0" : "Punct_Text") << i;
        EXPECT_EQ(e[i]["color"].toInt(), 256) << i;
    }
    EXPECT_EQ(e[0]["type"].toString(), "CIRCLE");
    expect_numbers(e[0]["center"], {0, 0, 0});
    EXPECT_NEAR(e[0]["radius"].toDouble(), r, TOL);
    EXPECT_EQ(e[1]["type"].toString(), "LINE");
    expect_numbers(e[1]["start"], {-arm, 0, 0});
    expect_numbers(e[1]["end"], {arm, 0, 0});
    EXPECT_EQ(e[2]["type"].toString(), "LINE");
    expect_numbers(e[2]["start"], {0, -arm, 0});
    expect_numbers(e[2]["end"], {0, arm, 0});

    struct Def {
        const char *tag, *prompt;
        double x, y, height;
    };
    // Text hangs from its insertion point upwards, so COTA is lowered by its own height as well.
    // With r = 5 the three lines sit at y = 8, -15 and -24.8, and COD is 5.95 high.
    const Def defs[] = {{"DENPCT", "DenPct=", off, off, th},
                        {"COTA", "Z=", off, -off - th, th},
                        {"COD", "Cod=", off, -off - th * 2.4, th * 0.85}};
    for (int i = 0; i < 3; ++i) {
        const QJsonValue a = e[3 + i];
        SCOPED_TRACE(defs[i].tag);
        EXPECT_EQ(a["type"].toString(), "ATTDEF");
        EXPECT_EQ(a["tag"].toString(), defs[i].tag);
        EXPECT_EQ(a["prompt"].toString(), defs[i].prompt);
        EXPECT_EQ(a["text"].toString(), "");
        EXPECT_EQ(a["flags"].toInt(), 1);
        EXPECT_NEAR(a["height"].toDouble(), defs[i].height, TOL);
        expect_numbers(a["insert"], {defs[i].x, defs[i].y, 0});
    }
}

struct Reference {
    QString name;
    double x, y, z;
    QString cota, cod;
};

// One PUNCT reference with its attributes, for a block of radius r.
void expect_reference(const QJsonValue &insert, const Reference &ref, double r)
{
    // These factors repeat those of expect_punct_block, since a reference carries its own
    // attribute positions and heights instead of taking them from the definitions.
    const double th = 1.4 * r, off = 1.6 * r;
    EXPECT_EQ(insert["name"].toString(), "PUNCT");
    EXPECT_EQ(insert["layer"].toString(), "Puncte");
    expect_numbers(insert["insert"], {ref.x, ref.y, ref.z}, 0); // exactly as given
    expect_numbers(insert["scale"], {1, 1, 1});
    EXPECT_EQ(insert["rotation"].toDouble(), 0);
    const QJsonObject attribs = insert["attribs"].toObject();
    ASSERT_EQ(attribs.size(), 3);
    struct Attrib {
        const char *tag;
        QString value;
        double dy, height;
    };
    // Each dy is relative to the reference's insertion point and equals the y of the matching
    // definition in the block, whose scale of 1 leaves it unchanged.
    const Attrib expected[] = {{"DENPCT", ref.name, off, th},
                               {"COTA", ref.cota, -off - th, th},
                               {"COD", ref.cod, -off - th * 2.4, th * 0.85}};
    for (const Attrib &a : expected) {
        SCOPED_TRACE(a.tag);
        const QJsonObject got = attribs[a.tag].toObject();
        EXPECT_EQ(got["value"].toString(), a.value);
        EXPECT_EQ(got["flags"].toInt(), 1);
        EXPECT_EQ(got["layer"].toString(), "Punct_Text");
        EXPECT_NEAR(got["height"].toDouble(), a.height, TOL);
        // The position is a sum of a large coordinate and a small offset, so it is compared within
        // 1e-6, unlike the insertion point above, which must match exactly.
        expect_numbers(got["insert"], {ref.x + off, ref.y + a.dy, ref.z}, 1e-6);
    }
}

// Googletest builds a new fixture for each test, so every drawing gets its own folder. A second
// call of written_and_checked in one test would write to the same path again.
class PointDrawing : public testing::Test {
protected:
    // Writes the drawing of `results` to a file and returns the validator's
    // summary; the file must pass every check.
    QJsonObject written_and_checked(const ResultList &results)
    {
        const QString path = dir_.filePath("puncte.dxf");
        QString error;
        // EXPECT is used because ASSERT cannot return from a function with a result. After a
        // failed write the check still runs and adds its own output to the report.
        EXPECT_TRUE(write_points_dxf(results, path, &error)) << error.toStdString();
        const DxfCheck check = check_dxf_file(path);
        EXPECT_EQ(check.exit_code, 0) << check.output.toStdString();
        EXPECT_TRUE(check.summary["errors"].toArray().isEmpty()) << check.output.toStdString();
        return check.summary;
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(PointDrawing, OneResultIsFramedAndMarked)
{
    const QJsonObject s = written_and_checked({{"101", 500, 300, 142.3, "bornă"}});
    // A single point has no spread, so a span of 50 stands in for it and r is 50 / 120, about
    // 0.4167.
    const double r = 50.0 / 120.0;
    EXPECT_EQ(s["dxfversion"].toString(), "AC1024");
    EXPECT_EQ(s["header"]["$INSUNITS"].toInt(), 6);
    // The frame keeps a margin of 1 around a lone point, which gives the view a height of 2
    // instead of 0.
    expect_numbers(s["header"]["$EXTMIN"], {499, 299, 0});
    expect_numbers(s["header"]["$EXTMAX"], {501, 301, 0});
    expect_numbers(s["active_viewport"]["center"], {500, 300});
    EXPECT_NEAR(s["active_viewport"]["height"].toDouble(), 2.0, TOL);

    const QJsonObject layers = s["layers"].toObject();
    EXPECT_EQ(layers["Puncte"]["color"].toInt(), 7);
    EXPECT_EQ(layers["Punct_Text"]["color"].toInt(), 5);
    EXPECT_EQ(layers.size(), 3); // with layer 0

    ASSERT_EQ(s["blocks"].toObject().size(), 1);
    expect_punct_block(s["blocks"]["PUNCT"].toObject(), r);
    EXPECT_NEAR(1.7 * r, 0.70833, 1e-5);

    const QJsonArray inserts = s["modelspace"]["inserts"].toArray();
    ASSERT_EQ(inserts.size(), 1);
    expect_reference(inserts[0], {"101", 500, 300, 142.3, "142.30", "bornă"}, r);
}

TEST_F(PointDrawing, TwoResultsSetRadiusExtentsAndView)
{
    const QJsonObject s =
        written_and_checked({{"1", 100, 200, 0, ""}, {"Ștefan ț", 700, 500, -3.456, "gard"}});
    // The points span 600 by 300. The margin of 31 on each side fits 5% of the larger span plus 1,
    // the same rule that gives 1 for a lone point.
    expect_numbers(s["header"]["$EXTMIN"], {69, 169, 0});
    expect_numbers(s["header"]["$EXTMAX"], {731, 531, 0});
    expect_numbers(s["active_viewport"]["center"], {400, 350});
    // The view takes the height of the frame, 531 - 169 = 362, although the frame is 662 wide.
    EXPECT_NEAR(s["active_viewport"]["height"].toDouble(), 362, TOL);
    expect_punct_block(s["blocks"]["PUNCT"].toObject(), 5.0);

    const QJsonArray inserts = s["modelspace"]["inserts"].toArray();
    ASSERT_EQ(inserts.size(), 2);
    expect_reference(inserts[0], {"1", 100, 200, 0, "0.00", ""}, 5.0);
    // Only the COTA text is rounded, to -3.46; the z of the reference keeps -3.456.
    expect_reference(inserts[1], {"Ștefan ț", 700, 500, -3.456, "-3.46", "gard"}, 5.0);
}

TEST_F(PointDrawing, StereoCoordinatesAndTextsSurviveExactly)
{
    const QString long_code = QString(300, QChar(0x0219)); // 600 bytes of "ș"
    // The carriage return and the line feed each become one space, which is why the expected text
    // has two spaces after the first line and one after the second.
    const QJsonObject s = written_and_checked({
        {"Ăîâșț ĂÎÂȘȚ", {564814.331, 646876.315, 142.3}, "rândul 1\r\nrândul 2\nx"},
        {"2", {564814.331000001, 646876.3149999, 1e-7}, long_code},
    });
    const QJsonArray inserts = s["modelspace"]["inserts"].toArray();
    ASSERT_EQ(inserts.size(), 2);
    const double r = 0.4; // a spread below a millimetre is still a spread
    expect_reference(
        inserts[0],
        {"Ăîâșț ĂÎÂȘȚ", 564814.331, 646876.315, 142.3, "142.30", "rândul 1  rândul 2 x"}, r);
    // A value is cut at a character boundary to the 255 bytes CAD reads.
    const QString cut = inserts[1]["attribs"]["COD"]["value"].toString();
    // Each of these letters takes 2 bytes, so 127 of them fill 254 bytes and a 128th would end at
    // byte 256.
    EXPECT_EQ(cut, long_code.left(127));
    expect_numbers(inserts[1]["insert"], {564814.331000001, 646876.3149999, 1e-7}, 0);
}

TEST_F(PointDrawing, HeightsAreWrittenWholeOrRefused)
{
    // 1e251 has 252 digits before ".00": the longest height a DXF text holds.
    const QJsonObject s = written_and_checked({{"sus", 500, 300, 1e251, ""}});
    const QString cota = s["modelspace"]["inserts"][0]["attribs"]["COTA"]["value"].toString();
    EXPECT_EQ(cota.size(), 255);
    EXPECT_TRUE(cota.endsWith(".00"));
    EXPECT_EQ(cota.toDouble(), 1e251);

    // Longer ones would be cut into another number: the drawing is refused.
    for (double z : {-1e251, 1e253, -1.7e308}) {
        // The minus sign makes -1e251 one character too long (1 + 252 + 3 = 256), and 1e253 needs
        // 254 + 3 = 257.
        QByteArray written;
        QBuffer device(&written);
        device.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_FALSE(
            write_points_dxf({{"101", 500, 300, 0, ""}, {"jos", 500, 300, z, ""}}, &device, &error))
            << z;
        EXPECT_EQ(error, "Cota punctului „jos” este prea mare pentru un desen DXF.");
        // The offending height belongs to the second result, so an empty buffer shows that all
        // heights are checked before the first byte is written.
        EXPECT_TRUE(written.isEmpty()) << z;
    }
}

TEST(MarkerRadius, FollowsTheSpreadOfThePoints)
{
    struct Case {
        const char *label;
        ResultList results;
        double radius;
    };
    // The larger of width and height counts, divided by 120: 1200 by 30 gives 10. Points that all
    // coincide are treated like a single one.
    const Case cases[] = {
        {"one point", {{"1", 5, 5, 0, ""}}, 50.0 / 120.0},
        {"coincident points",
         {{"1", 5, 5, 0, ""}, {"2", 5, 5, 9, ""}, {"3", 5, 5, 1, ""}},
         50.0 / 120.0},
        {"48 units", {{"1", 0, 0, 0, ""}, {"2", 48, 10, 0, ""}}, 0.4},
        {"600 units in Y", {{"1", 0, 0, 0, ""}, {"2", 10, 600, 0, ""}}, 5.0},
        {"1200 units in X", {{"1", -600, 0, 0, ""}, {"2", 600, 30, 0, ""}}, 10.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(marker_radius(c.results), c.radius) << c.label;
    // Here the divisor is 200, and 50 / 200 = 0.25 is raised to the smallest radius, 0.4.
    EXPECT_DOUBLE_EQ(marker_radius_for_span(50, 200), 0.4); // one KML point
}

TEST(PunctBlock, ASecondBuildKeepsTheFirstBlock)
{
    // The second call must neither replace the radius nor append its six entities to the existing
    // block. The lookup in lower case also shows that block names match regardless of case.
    DxfDocument doc;
    _build_punct_block(doc, 1.0);
    _build_punct_block(doc, 7.0);
    ASSERT_EQ(doc.blocks().size(), 1u);
    const DxfBlock *block = doc.find_block("punct");
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->entities.size(), 6u);
    EXPECT_EQ(std::get<DxfCircle>(block->entities[0]).radius, 1.0);
}

TEST(DxfExtents, NumbersThatAreNotFiniteLeaveTheFrameAlone)
{
    DxfDocument doc;
    _set_dxf_extents(doc, 0, 0, 10, 20);
    // The first call sets a margin of 2 (5% of 20, plus 1), so extmin.y is -2 and the view is 24
    // high. The NaN call must leave both as they are.
    _set_dxf_extents(doc, 0, std::nan(""), 10, 20);
    EXPECT_EQ(doc.header.extmin.y, -2.0);
    EXPECT_EQ(doc.active_viewport.height, 24.0);
}

TEST(PointDrawingErrors, EveryFailureIsReported)
{
    const ResultList results = {{"101", {500, 300, 142.3}, "bornă"}, {"102", {600, 400, 0}, ""}};
    QTemporaryDir nodes;
    const QString full = device_node(nodes.path(), "full");
    // Without a usable path the loop below would test a different failure, so the test stops here.
    ASSERT_FALSE(full.isEmpty());
    for (const QString &path :
         {QStringLiteral("/nonexistent-folder-of-velamira/puncte.dxf"), full}) {
        QString error;
        EXPECT_FALSE(write_points_dxf(results, path, &error)) << path.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    ASSERT_TRUE(write_points_dxf(results, &whole, nullptr));
    const qint64 size = whole.size();
    // The size comes from a complete write of the same results, so size - 1 leaves the device
    // exactly one byte short.
    for (qint64 limit : {qint64(0), size / 2, size - 1}) { // even the last byte counts
        FailingDevice device(limit);
        QString error;
        EXPECT_FALSE(write_points_dxf(results, &device, &error)) << limit;
        EXPECT_TRUE(error.contains("discul este plin")) << error.toStdString();
    }
    QString error;
    // The device has room for a megabyte, so the failure has to come from the empty list.
    FailingDevice device(1 << 20);
    EXPECT_FALSE(write_points_dxf(ResultList{}, &device, &error));
    EXPECT_EQ(error, "Niciun punct de exportat.");
}

// The export makes its references while it writes them; the file must be the
// one the whole drawing gives, and a result that cannot be drawn still fails it.
TEST(PointDrawingStream, WritesTheBytesOfTheWholeDrawing)
{
    ResultList results;
    // The mix brings quotes, diacritics and tabs into the texts. Heights run through -0.0 (0 times
    // -1.005), -1.005, -2.01, -3.015 and -4.02, so signed zero and rounding to two decimals must
    // agree on both routes.
    for (int i = 0; i < 500; ++i)
        results.push_back({i % 7 == 0 ? QStringLiteral("P %1, „ș”").arg(i) : QString::number(i + 1),
                           {564814.331 + i * 3.7, 646876.315 - i * 1.3, (i % 5) * -1.005},
                           i % 3 == 0 ? QStringLiteral("gard\tvechi") : QString()});
    QBuffer streamed, whole;
    streamed.open(QIODevice::WriteOnly);
    whole.open(QIODevice::WriteOnly);
    ASSERT_TRUE(write_points_dxf(results, &streamed, nullptr));
    ASSERT_TRUE(build_points_drawing(results).save(&whole, nullptr));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both drawings in full.
    EXPECT_TRUE(streamed.data() == whole.data());

    // The bad coordinate sits in the middle of the list, yet nothing may be written: the results
    // have to be checked before streaming starts.
    results[250].point.east = std::nan("");
    QBuffer bad;
    bad.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_FALSE(write_points_dxf(results, &bad, &error));
    EXPECT_TRUE(bad.data().isEmpty());
}
