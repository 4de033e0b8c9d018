// velamira-cli convert with a DXF plan: the whole drawing to KMZ with the
// official transformation, checked by an independent KML reader against the
// core's transformation of the drawing's points; refusals write nothing.
#include "cli_run.h"

#include "../formats/script_check.h"
#include "../transdatro/official_grid.h"
#include "formats/dxf_reader.h"
#include "formats/dxf_to_kml.h"
#include "formats/kml_reader.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

using namespace velamira;

namespace {

// EXPECT is used because GoogleTest's ASSERT macros need a function that returns void. When the
// script fails, the path is still returned, and the test then stops where it first needs the file.
QString make_plans(const QString &dir)
{
    EXPECT_EQ(make_dxf_drawings(dir).exit_code, 0);
    return dir + QStringLiteral("/plan_R2018.dxf");
}

// The converter the expected values come from: the plain transforms first, then the official grid
// from the shipped file. The grid is loaded here, so a grid that can't be read is reported at this
// line and not as a wrong coordinate later.
Converter official_converter()
{
    Converter c;
    EXPECT_TRUE(create_transforms(c, nullptr));
    c.transdat = TransDatRO::for_grid_file(test_grid::shipped_grid_path());
    EXPECT_TRUE(c.transdat->load_grid(nullptr));
    return c;
}

// WriteOnly truncates, so a second call with the same path replaces the content. The file is
// closed when the function returns, so a command started afterwards reads all the bytes. A failed
// ASSERT leaves only this function, and the calling test goes on.
void write_file(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Puts entities into the smallest drawing these tests use: one ENTITIES section and the end mark.
// The text is pairs of lines, a group code and then its value, so points must end with a newline,
// or the closing 0 would join its last value.
QByteArray point_drawing(const char *points)
{
    return QByteArray("0\nSECTION\n2\nENTITIES\n") + points + "0\nENDSEC\n0\nEOF\n";
}

} // namespace

TEST(CliDxf, PlanToKmzMatchesTheOfficialTransformation)
{
    QTemporaryDir dir;
    const QString plan = make_plans(dir.path());
    const QString out = dir.filePath(QStringLiteral("plan.kmz"));
    const CliRun run = run_cli({QStringLiteral("convert"), plan, QStringLiteral("-o"), out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("10 puncte, 8 linii, 6 poligoane, 4 texte, în 5 straturi"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("1 HATCH")) << run.err.toStdString();

    // The script reads the finished KMZ with code of its own, so an error shared by the program's
    // KML writer and KML reader would still show.
    const ScriptCheck kml = run_check_script("VELAMIRA_CHECK_KML", out);
    ASSERT_EQ(kml.exit_code, 0) << kml.output.toStdString();
    const QJsonArray placemarks = kml.summary[u"placemarks"].toArray();

    // The same positions, read and converted by the core, in the file's order.
    QString error;
    const std::optional<DxfDrawing> d = read_dxf_file(plan, &error);
    ASSERT_TRUE(d) << error.toStdString();
    const Converter c = official_converter();
    std::vector<std::vector<DxfVec3>> want; // per placemark: its positions
    std::vector<QString> folders;
    // Placemarks are compared by index, so the expected list follows the order asked of the file:
    // layer by layer, and in each layer first the points, then the paths, then the labels. Each
    // push to want has its push to folders, which keeps the two lists in step.
    for (std::size_t layer = 0; layer < d->layers.size(); ++layer) {
        for (const DxfDrawnPoint &p : d->points)
            if (std::size_t(p.layer) == layer) {
                want.push_back({p.at});
                folders.push_back(d->layers[layer].name);
            }
        for (const DxfDrawnPath &p : d->paths)
            if (std::size_t(p.layer) == layer) {
                const DxfPathVertices path = d->path_vertices(p);
                std::vector<DxfVec3> v(path.begin(), path.end());
                // The ring is expected to end on its first position. A closed path read with 4
                // vertices is compared with 5 positions.
                if (p.closed)
                    v.push_back(v.front());
                want.push_back(v);
                folders.push_back(d->layers[layer].name);
            }
        for (const DxfLabel &l : d->labels)
            if (std::size_t(l.layer) == layer) {
                want.push_back({l.at});
                folders.push_back(d->layers[layer].name);
            }
    }
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(qsizetype(want.size()), placemarks.size());
    const Transformation official(c, Direction::st2wgs, Method::official);
    // Guards the comparison itself. The two transformations differ by about a decimetre in
    // Moldavia, near 1e-6 degrees, which is some two hundred times the tolerance used below.
    ASSERT_TRUE(official.official());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject pm = placemarks[qsizetype(i)].toObject();
        EXPECT_EQ(pm[u"folder"].toString(), folders[i]);
        const QJsonArray geometry = pm[u"geometry"].toArray();
        ASSERT_EQ(geometry.size(), qsizetype(want[i].size()));
        for (std::size_t k = 0; k < want[i].size(); ++k) {
            Point lon_lat;
            // The drawing's x is east and its y is north. In the result east holds the longitude
            // and north the latitude, the order of a KML position, so got[0] is compared with
            // east. Heights are left empty here and are not compared.
            ASSERT_TRUE(official.convert(Point{want[i][k].x, want[i][k].y, {}}, lon_lat, nullptr));
            const QJsonArray got = geometry[qsizetype(k)].toArray();
            // 8 decimals of a degree: half of 1e-8 at most.
            EXPECT_NEAR(got[0].toDouble(), lon_lat.east, 5.1e-9);
            EXPECT_NEAR(got[1].toDouble(), lon_lat.north, 5.1e-9);
        }
    }
}

TEST(CliDxf, RefusedDrawingsWriteNothing)
{
    QTemporaryDir dir;
    // The first three drawings are well formed and are refused for their numbers: degrees, metres
    // times 1000, and values too small for Stereo70. The truncated one keeps 30 bytes: 21 of the
    // section header, 8 of the POINT record and the first digit of group code 10. In the last one,
    // block A holds an INSERT of A, which could be expanded without end.
    const struct {
        const char *what;
        QByteArray drawing;
        const char *message;
    } cases[] = {
        {"degrees", point_drawing("0\nPOINT\n10\n26.1\n20\n46.5\n"), "grade WGS84"},
        {"millimetres", point_drawing("0\nPOINT\n10\n651967563\n20\n563892256\n"), "milimetri"},
        {"local", point_drawing("0\nPOINT\n10\n1012.5\n20\n2044.1\n"), "sistem local"},
        {"truncated", point_drawing("0\nPOINT\n10\n651967\n").left(30), "trunchiat"},
        {"self-inserting block",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n0\nINSERT\n2\nA\n0\nENDBLK\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nA\n10\n651967\n20\n563892\n0\nENDSEC\n0\nEOF\n",
         "se inserează pe sine"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both paths are the same for each case. The input is overwritten, and the output must
        // still be absent, so a case that wrote a file would make the cases after it fail too.
        const QString in = dir.filePath(QStringLiteral("plan.dxf"));
        const QString out = dir.filePath(QStringLiteral("plan.kmz"));
        write_file(in, c.drawing);
        const CliRun run = run_cli({QStringLiteral("convert"), in, QStringLiteral("-o"), out});
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(CliDxf, EntitiesOutsideTheGridAreCountedByLayer)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("plan.dxf"));
    const QString out = dir.filePath(QStringLiteral("plan.kml"));
    // Two points in Moldavia and a line whose end lies far outside Romania's grid.
    write_file(in,
               point_drawing("0\nPOINT\n8\nA\n10\n651967\n20\n563892\n"
                             "0\nPOINT\n8\nA\n10\n651990\n20\n563900\n"
                             "0\nLINE\n8\nDrum\n10\n651967\n20\n563892\n11\n990000\n21\n990000\n"));
    const CliRun run = run_cli({QStringLiteral("convert"), in, QStringLiteral("-o"), out});
    // Status 1 goes with a file that was written: the two points are kept while the line is left
    // out. One end outside the grid drops the whole line, so the report has 0 lines and counts one
    // entity for layer Drum.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("2 puncte, 0 linii")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("stratul „Drum”: 1")) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
}

// The document is made and saved in chunks on every core; what it holds is
// the document made in one piece, byte for byte, in both forms.
TEST(CliDxf, LargePlanIsSavedAsTheDocumentMadeWhole)
{
    QByteArray entities;
    // Coordinates stay within 640000 to 659999 east and 555000 to 574999 north. The entities whose
    // i leaves 7 when divided by 500 are far away instead: 7, 507 and so on to 8507, which makes
    // 18. The others take turns as point, line and text over three layers. The texts hold
    // characters that XML must escape and a letter of two bytes in UTF-8.
    for (int i = 0; i < 9000; ++i) {
        const QByteArray x = QByteArray::number(640000 + (i * 37) % 20000);
        const QByteArray y = QByteArray::number(555000 + (i * 91) % 20000);
        const QByteArray layer = "L" + QByteArray::number(i % 3);
        if (i % 500 == 7) // far out of the grid, left out and counted
            entities += "0\nPOINT\n8\n" + layer + "\n10\n140000\n20\n940000\n";
        else if (i % 3 == 0)
            entities += "0\nPOINT\n8\n" + layer + "\n10\n" + x + "\n20\n" + y + "\n30\n12.5\n";
        else if (i % 3 == 1)
            entities += "0\nLINE\n8\n" + layer + "\n10\n" + x + "\n20\n" + y + "\n11\n" +
                        QByteArray::number(x.toInt() + 5) + "\n21\n" + y + "\n";
        else
            entities += "0\nTEXT\n8\n" + layer + "\n10\n" + x + "\n20\n" + y + "\n40\n1\n1\nNr. <" +
                        QByteArray::number(i) + "> & ă\n";
    }
    QTemporaryDir dir;
    const QString plan = dir.filePath(QStringLiteral("mare.dxf"));
    write_file(plan, point_drawing(entities.constData()));
    QString error;
    const std::optional<DxfDrawing> d = read_dxf_file(plan, &error);
    ASSERT_TRUE(d) << error.toStdString();
    const Converter c = official_converter();
    const Transformation official(c, Direction::st2wgs, Method::official);
    DxfKmlSummary whole_summary;
    // The name given here is the base name of both files written below. write_dxf_kml gets only a
    // path, so the byte comparison also covers the document name it uses.
    const std::optional<QByteArray> whole = build_dxf_kml(
        *d, official, QStringLiteral("mare"), QStringLiteral("https://h"), &whole_summary, &error);
    ASSERT_TRUE(whole) << error.toStdString();
    EXPECT_EQ(whole_summary.outside_total(), 18u);

    for (const char *name : {"mare.kml", "mare.kmz"}) {
        SCOPED_TRACE(name);
        const QString out = dir.filePath(QString::fromLatin1(name));
        DxfKmlSummary summary;
        ASSERT_TRUE(write_dxf_kml(*d, official, out, QStringLiteral("https://h"), &summary, &error))
            << error.toStdString();
        EXPECT_EQ(dxf_kml_report(summary), dxf_kml_report(whole_summary));
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (out.endsWith(QStringLiteral(".kml"))) {
            // The comparison is made inside EXPECT_TRUE, so a failure does not print two documents
            // of thousands of placemarks.
            EXPECT_TRUE(bytes == *whole);
            continue;
        }
        // Archive bytes are not compared with anything. The document is taken out of the KMZ
        // first, and it must equal the one made in one piece.
        const std::optional<QByteArray> inside = read_kmz_document(bytes, &error);
        ASSERT_TRUE(inside) << error.toStdString();
        EXPECT_TRUE(*inside == *whole);
        const ScriptCheck kml = run_check_script("VELAMIRA_CHECK_KML", out);
        ASSERT_EQ(kml.exit_code, 0) << kml.output.toStdString();
        EXPECT_EQ(kml.summary[u"placemarks"].toArray().size(), 9000 - 18);
    }
}
