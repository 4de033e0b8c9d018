// The DXF reader against drawings that ezdxf makes and reads back in every
// version, against VelaMira's own exports, and against hostile drawings.
#include "script_check.h"

#include "formats/dxf_geometry.h"
#include "formats/dxf_points.h"
#include "formats/dxf_reader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

// Tolerance, in drawing units, for coordinates that pass through text and back. The own-export
// test does without it and asks for equal doubles.
constexpr double EPS = 1e-6;

// Takes a JSON array of two or three numbers. A missing third number reads as height 0, so
// plan-only coordinates compare with the reader's 3D ones.
DxfVec3 vec(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return {a[0].toDouble(), a[1].toDouble(), a.size() > 2 ? a[2].toDouble() : 0.0};
}

// Each axis is compared on its own, with a strict less-than. A NaN coordinate makes the comparison
// false, so it can never pass as near.
bool near(const DxfVec3 &a, const DxfVec3 &b, double eps = EPS)
{
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

// Distance in plan only. Arc checks use it, so a wrong height on an arc's vertices does not show
// in them.
double dist2d(const DxfVec3 &a, const DxfVec3 &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The largest distance between the chords of `pts` and the circle they lie on.
template <typename Points> double worst_sagitta(const Points &pts, std::size_t n, double radius)
{
    double worst = 0;
    // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for an empty path.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double half = dist2d(pts[i], pts[i + 1]) / 2;
        // The sagitta is the radius less the distance from the centre to the chord's middle. For
        // radius 5 and a chord of 6, half is 3, the root of 25 - 9 is 4 and the sagitta is 1. The
        // max with 0 keeps the root real when rounding makes half a chord slightly longer than the
        // radius.
        worst = std::max(worst, radius - std::sqrt(std::max(0.0, radius * radius - half * half)));
    }
    return worst;
}

// Runs tests/tools/dxf_make_drawings.py into `dir`; the JSON of what ezdxf reads.
QJsonObject make_drawings(const QString &dir)
{
    // EXPECT and not ASSERT, because ASSERT returns without a value and so only compiles in a void
    // function. A failed script is reported here and the caller still gets the summary.
    const ScriptCheck made = make_dxf_drawings(dir);
    EXPECT_EQ(made.exit_code, 0) << made.output.toStdString();
    return made.summary;
}

// An empty height means the reader must report none, which is a different expectation from a
// height of 0.
struct ExpectedPoint {
    const char *name;
    std::optional<double> height;
    const char *code;
};

// What the plans' points are named and how high they lie, by the reader's
// rules: DENPCT/COTA/COD, the first attribute of another block, the text
// beside a POINT.
const ExpectedPoint PLAN_POINTS[] = {
    {"S1", 100.25, "borna"},  {"Ștefan 2", 101.25, ""},  {"ţ3", 102.25, ""}, {"Ș4", 87.5, "gard"},
    {"B7", std::nullopt, ""}, {"P10", std::nullopt, ""}, {"P11", 12.5, ""},
};

// Finds the first path, open or closed as asked, that starts at `first`; null when there is none.
// Only the starting vertex is compared, so polylines that share a start and a closed flag cannot
// be told apart. The pointer refers into the drawing's own list and lasts only as long as that
// does.
const DxfDrawnPath *path_through(const DxfDrawing &d, const DxfVec3 &first, bool closed)
{
    for (const DxfDrawnPath &p : d.paths)
        if (p.closed == closed && near(d.path_vertices(p)[0], first))
            return &p;
    return nullptr;
}

} // namespace

// Points are compared by position in the list, while paths and texts are searched for in any
// order. Equal totals, checked beside the searches, keep extra paths and labels from going
// unnoticed.
TEST(DxfReader, ReadsWhatEzdxfWroteInEveryVersion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QJsonObject all = make_drawings(dir.path());
    // Without this, an empty summary would leave the loop with nothing to do and the test would
    // pass. Each key of the object is the path of one drawing.
    ASSERT_EQ(all.size(), 7);
    for (auto it = all.begin(); it != all.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QJsonObject want = it.value().toObject();
        QString error;
        const std::optional<DxfDrawing> d = read_dxf_file(it.key(), &error);
        ASSERT_TRUE(d) << error.toStdString();

        const QJsonArray points = want[u"points"].toArray();
        // Every block reference and POINT, in order; the blocks without
        // attributes (trees) come after the named points.
        ASSERT_EQ(qsizetype(d->points.size()), points.size());
        // The sizes were asserted equal just above, so the same index is valid in both lists.
        for (std::size_t i = 0; i < d->points.size(); ++i) {
            SCOPED_TRACE(i);
            const QJsonObject p = points[qsizetype(i)].toObject();
            EXPECT_TRUE(near(vec(p[u"at"]), d->points[i].at));
            EXPECT_EQ(d->points[i].block, p[u"block"].toString());
        }
        // Only the first seven points are in the table; the ones after them are compared by place
        // and block alone.
        for (std::size_t i = 0; i < std::size(PLAN_POINTS); ++i) {
            SCOPED_TRACE(i);
            // Before R2007 the plan writes the cedilla forms its code page has.
            QString name = QString::fromUtf8(PLAN_POINTS[i].name);
            // A DENPCT value that ezdxf read from this very file replaces the table's spelling.
            // Points without that attribute keep the table's name.
            for (const QJsonValue &a : points[qsizetype(i)].toObject()[u"attribs"].toArray())
                if (a.toArray()[0].toString() == u"DENPCT")
                    name = a.toArray()[1].toString();
            EXPECT_EQ(d->points[i].name, name);
            EXPECT_EQ(d->points[i].code, QString::fromUtf8(PLAN_POINTS[i].code));
            // Presence is compared before value: a height on one side only fails here, and the
            // condition below then avoids reading an empty optional.
            EXPECT_EQ(d->points[i].height.has_value(), PLAN_POINTS[i].height.has_value());
            if (d->points[i].height && PLAN_POINTS[i].height) {
                EXPECT_NEAR(*d->points[i].height, *PLAN_POINTS[i].height, 1e-9);
            }
        }

        const QJsonArray lines = want[u"lines"].toArray();
        const QJsonArray arcs = want[u"arcs"].toArray();
        const QJsonArray polylines = want[u"polylines"].toArray();
        // The searches below only prove that each expected path exists. This sum proves there are
        // no others.
        EXPECT_EQ(qsizetype(d->paths.size()), lines.size() + arcs.size() + polylines.size());
        for (const QJsonValue &l : lines) {
            const DxfVec3 a = vec(l.toArray()[0]), b = vec(l.toArray()[1]);
            bool found = false;
            // A line must have its two ends in ezdxf's order; the same line drawn backwards does
            // not match.
            for (const DxfDrawnPath &p : d->paths)
                found = found || (p.count == 2 && near(d->path_vertices(p)[0], a) &&
                                  near(d->path_vertices(p)[1], b));
            EXPECT_TRUE(found) << "line " << a.x << ' ' << a.y;
        }
        for (const QJsonValue &value : arcs) {
            const QJsonObject arc = value.toObject();
            const DxfVec3 c = vec(arc[u"center"]);
            const double r = arc[u"radius"].toDouble();
            const bool closed = arc[u"closed"].toBool();
            const DxfDrawnPath *match = nullptr;
            for (const DxfDrawnPath &p : d->paths) {
                // More than two vertices are required, since a plain line with both ends on the
                // circle would otherwise pass for the arc.
                bool on = p.closed == closed && p.count > 2;
                // Every vertex must lie on the circle; the loop stops at the first one that does
                // not.
                for (std::size_t k = 0; on && k < p.count; ++k)
                    on = std::fabs(dist2d(d->path_vertices(p)[k], c) - r) < EPS;
                // Concentric open arcs of one radius differ only in their ends, so these are
                // compared too, at a looser 1e-5. Closed circles skip this, as their starting
                // point is arbitrary.
                if (on && !closed)
                    on = near(d->path_vertices(p)[0], vec(arc[u"start"]), 1e-5) &&
                         near(d->path_vertices(p)[p.count - 1], vec(arc[u"end"]), 1e-5);
                if (on)
                    match = &p;
            }
            ASSERT_TRUE(match) << "arc around " << c.x << ' ' << c.y << " r " << r;
            // Vertices on the circle do not prove a good curve: three far apart would also pass
            // the search. This bounds how far the chords stray from it, with 1e-9 for rounding.
            EXPECT_LE(worst_sagitta(d->path_vertices(*match), match->count, r),
                      DXF_CHORD_TOLERANCE + 1e-9);
        }
        for (const QJsonValue &value : polylines) {
            const QJsonObject pl = value.toObject();
            const QJsonArray verts = pl[u"vertices"].toArray();
            const DxfDrawnPath *p = path_through(*d, vec(verts[0]), pl[u"closed"].toBool());
            ASSERT_TRUE(p) << "polyline from " << vec(verts[0]).x;
            // ezdxf's vertices, in order, among the reader's.
            std::size_t k = 0;
            // k never goes back, which enforces the order, and the vertices added along bulges are
            // stepped over. If ezdxf has A, B and the reader A, p, q, B, k stops at 0 and then at
            // 3. A vertex that is not found leaves k at the end, so those after it fail as well.
            for (const QJsonValue &v : verts) {
                while (k < p->count && !near(d->path_vertices(*p)[k], vec(v)))
                    ++k;
                EXPECT_LT(k, p->count) << "vertex " << vec(v).x << ' ' << vec(v).y;
            }
            // The points of every bulged segment lie on its arc, chords within tolerance.
            for (const QJsonValue &a : pl[u"arcs"].toArray()) {
                const DxfVec3 c = vec(a.toObject()[u"center"]);
                const double r = a.toObject()[u"radius"].toDouble();
                // Both ends of a bulged segment lie on its circle even if it was drawn straight.
                // Asking for three vertices demands at least one between them.
                std::size_t on = 0;
                for (std::size_t i = 0; i < p->count; ++i)
                    on += std::fabs(dist2d(d->path_vertices(*p)[i], c) - r) < EPS;
                EXPECT_GE(on, 3u) << "bulge arc around " << c.x << ' ' << c.y;
            }
        }

        const QJsonArray texts = want[u"texts"].toArray();
        ASSERT_EQ(qsizetype(d->labels.size()), texts.size());
        for (const QJsonValue &t : texts) {
            const QString text = t.toObject()[u"text"].toString();
            bool found = false;
            // Text and place must match in the same label, so a right text at a wrong point is not
            // accepted.
            for (const DxfLabel &l : d->labels)
                found = found || (l.text == text && near(l.at, vec(t.toObject()[u"at"])));
            EXPECT_TRUE(found) << text.toStdString();
        }
        const QJsonObject skipped = want[u"skipped"].toObject();
        // Only the kinds named in ezdxf's summary are compared; other entries in the reader's list
        // do not fail the test.
        for (auto s = skipped.begin(); s != skipped.end(); ++s)
            EXPECT_EQ(d->skipped.at(s.key()), std::size_t(s.value().toInt()));
        // The key is a phrase in Romanian, so rewording it in the reader breaks this lookup.
        EXPECT_EQ(d->skipped.at(QStringLiteral("spațiul hârtiei (layout)")),
                  std::size_t(want[u"paper"].toInt()));
    }
}

// Writes points to memory and reads the same bytes back. Coordinates are compared with EXPECT_EQ,
// so the decimal text in the file must be precise enough to give back the same double.
TEST(DxfReader, OwnExportReadsBackExactly)
{
    ResultList results = {
        {QStringLiteral("P1"), 651967.563, 563892.256, 142.345, QStringLiteral("gard")},
        {QStringLiteral("Ștefan"), 652000.001, 563900.999, 0.0, QString()},
        {QStringLiteral("3"), 400000.5, 500000.25, -3.456, QStringLiteral("ţ & <x>")},
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(write_points_dxf(results, &buffer, &error)) << error.toStdString();
    const std::optional<DxfDrawing> d = read_dxf(buffer.data(), &error);
    ASSERT_TRUE(d) << error.toStdString();
    ASSERT_EQ(d->points.size(), results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const DxfDrawnPoint &p = d->points[i];
        EXPECT_EQ(p.name, results[i].name);
        // East is the drawing's x and north its y; swapping them on only one side, writer or
        // reader, fails here.
        EXPECT_EQ(p.at.x, results[i].point.east);
        EXPECT_EQ(p.at.y, results[i].point.north);
        EXPECT_EQ(p.code, results[i].desc);
        // A COTA of 0 reads as no height: the file cannot tell the two apart.
        if (p.height)
            EXPECT_EQ(*p.height, results[i].point.height.value_or(0.0));
        else
            EXPECT_EQ(results[i].point.height.value_or(0.0), 0.0);
        EXPECT_EQ(p.block, QStringLiteral("PUNCT"));
    }
    // The marker block is drawn by the placemark, not as lines.
    EXPECT_TRUE(d->paths.empty());
}

namespace {

// A drawing around `entities` (and `blocks`), in the text of a DXF file.
QByteArray drawing(const char *entities, const char *blocks = "", const char *header = "")
{
    // The pieces are joined as they are, so each non-empty argument must be whole lines of group
    // code and value, ending in a newline. Without that, its last value would run into the 0 of
    // the next ENDSEC. The arguments are C strings and end at the first NUL byte.
    return QByteArray("0\nSECTION\n2\nHEADER\n") + header + "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" +
           blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

} // namespace

TEST(DxfReader, DecodesCodePagesEscapesAndFormatting)
{
    // The version decides as well as the code page: AC1015 with ANSI_1250 reads byte AA as Ş,
    // while AC1024 names the same page but its bytes C8 9B must read as UTF-8 ț. The first literal
    // is split because a hex escape takes every hex digit after it, and the a of "arcului" is one.
    // In the last case the stacked 1^2 becomes 1/2 directly after "Nr. 1", hence "Nr. 11/2".
    const struct {
        const char *header;
        QByteArray value;
        const char *type;
        const char *text;
    } cases[] = {
        {"9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1250\n",
         "\xAA"
         "oseaua \xFE"
         "arcului",
         "TEXT", "Şoseaua ţarcului"},
        {"9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1252\n", "Caf\xE9", "TEXT", "Café"},
        {"9\n$ACADVER\n1\nAC1024\n9\n$DWGCODEPAGE\n3\nANSI_1250\n", "Ș\xC8\x9B", "TEXT", "Șț"},
        {"", "Str. \\U+0218tef\\U+0103n, 45%%d", "TEXT", "Str. Ștefăn, 45°"},
        {"", "{\\fArial|b1;Parcela}\\P\\H2.5;Nr. 1\\S1^2;", "MTEXT", "Parcela\nNr. 11/2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Layer 0, position (1, 2), then the text under group 1. The same pairs serve TEXT and
        // MTEXT, so only the type changes how the value is decoded.
        const QByteArray e =
            QByteArray("0\n") + c.type + "\n8\n0\n10\n1\n20\n2\n1\n" + c.value + "\n";
        QString error;
        const std::optional<DxfDrawing> d = read_dxf(drawing(e.constData(), "", c.header), &error);
        ASSERT_TRUE(d) << error.toStdString();
        ASSERT_EQ(d->labels.size(), 1u);
        EXPECT_EQ(d->labels[0].text, QString::fromUtf8(c.text));
    }
}

TEST(DxfReader, PlacesBlocksAsCadDoes)
{
    // A block with a line from its base (1, 1) to (2, 1), inserted at (10, 10)
    // scaled 2 and turned 90°, and mirrored through extrusion (0, 0, -1).
    const char *blocks = "0\nBLOCK\n2\nB\n70\n0\n10\n1\n20\n1\n30\n0\n"
                         "0\nLINE\n8\n0\n10\n1\n20\n1\n11\n2\n21\n1\n0\nENDBLK\n";
    // The second reference names the block "b" although it is defined as "B": block names must be
    // found whatever their case.
    const char *entities = "0\nINSERT\n8\nL\n2\nB\n10\n10\n20\n10\n41\n2\n42\n2\n50\n90\n"
                           "0\nINSERT\n8\nL\n2\nb\n10\n10\n20\n10\n230\n-1\n";
    QString error;
    const std::optional<DxfDrawing> d = read_dxf(drawing(entities, blocks), &error);
    ASSERT_TRUE(d) << error.toStdString();
    ASSERT_EQ(d->paths.size(), 2u);
    EXPECT_TRUE(near(d->vertices[0], {10, 10, 0}));
    // The line's end (2, 1) less the base is (1, 0); scaled by 2 it is (2, 0), turned by 90° (0,
    // 2), and moved to the insertion point (10, 12). Another order of steps gives another place.
    EXPECT_TRUE(near(d->vertices[1], {10, 12, 0}));
    // An extrusion of (0, 0, -1) turns x into -x for the insertion point as well as the contents.
    // The line would run from (10, 10) to (11, 10), and so runs from (-10, 10) to (-11, 10).
    EXPECT_TRUE(near(d->vertices[2], {-10, 10, 0}));
    EXPECT_TRUE(near(d->vertices[3], {-11, 10, 0}));
    // Entities on layer 0 take the reference's layer.
    EXPECT_EQ(d->layers[size_t(d->paths[0].layer)].name, QStringLiteral("L"));
    EXPECT_EQ(d->read.at(QStringLiteral("INSERT")), 2u);
    // The file holds one LINE, but it is counted once for each reference that draws it.
    EXPECT_EQ(d->read.at(QStringLiteral("LINE")), 2u);
}

TEST(DxfReader, ChordToleranceHoldsUpToItsRadius)
{
    constexpr double PI = 3.14159265358979323846;
    for (const double r : {0.01, 1.0, 50.0, 1000.0, 10000.0}) {
        std::vector<DxfVec3> pts;
        dxf_append_arc(pts, {0, 0, 0}, r, 0, 2 * PI, DXF_CHORD_TOLERANCE, false);
        EXPECT_LE(worst_sagitta(pts, pts.size(), r), DXF_CHORD_TOLERANCE) << r;
        // A path of n segments has n + 1 points.
        EXPECT_LE(pts.size(), std::size_t(DXF_MAX_CIRCLE_SEGMENTS + 1));
    }
    // At this radius the tolerance would ask for more segments than allowed, so the cap wins and
    // the chords may stray further than the tolerance.
    EXPECT_EQ(dxf_arc_segments(1e7, 2 * PI, DXF_CHORD_TOLERANCE), DXF_MAX_CIRCLE_SEGMENTS);
}

// Each input must be refused with its own message and within a time limit, so a drawing that
// expands without end fails the test as much as one that is accepted.
TEST(DxfReader, HostileDrawingsEndWithAMessage)
{
    const QByteArray self_insert = drawing("0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n",
                                           "0\nBLOCK\n2\nA\n10\n0\n20\n0\n"
                                           "0\nINSERT\n8\n0\n2\nA\n10\n1\n20\n1\n0\nENDBLK\n");
    // A inserts B, B inserts C and C inserts "a". The lower-case name closes the ring, so the
    // check for cycles must ignore case just as the lookup of blocks does.
    const QByteArray loop = drawing("0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n",
                                    "0\nBLOCK\n2\nA\n0\nINSERT\n8\n0\n2\nB\n0\nENDBLK\n"
                                    "0\nBLOCK\n2\nB\n0\nINSERT\n8\n0\n2\nC\n0\nENDBLK\n"
                                    "0\nBLOCK\n2\nC\n0\nINSERT\n8\n0\n2\na\n0\nENDBLK\n");
    // Ten blocks each inserting the next ten times: 10^10 copies.
    QByteArray fan_blocks;
    for (int i = 0; i < 10; ++i) {
        fan_blocks += QByteArray("0\nBLOCK\n2\nF") + QByteArray::number(i) + "\n";
        // The last block inserts nothing, so there is no cycle here: nine levels of ten references
        // would place F9 10^9 times from a file of a few kilobytes.
        for (int k = 0; k < 10 && i < 9; ++k)
            fan_blocks += QByteArray("0\nINSERT\n8\n0\n2\nF") + QByteArray::number(i + 1) +
                          "\n10\n" + QByteArray::number(k) + "\n20\n0\n";
        if (i == 9)
            fan_blocks += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
        fan_blocks += "0\nENDBLK\n";
    }
    const QByteArray fan = drawing("0\nINSERT\n8\n0\n2\nF0\n", fan_blocks.constData());
    // 60000 columns by 60000 rows are 3.6 * 10^9 copies of an empty block. Nothing would be drawn,
    // so the limit has to count copies and not only vertices.
    const QByteArray array =
        drawing("0\nINSERT\n8\n0\n2\nE\n70\n60000\n71\n60000\n", "0\nBLOCK\n2\nE\n0\nENDBLK\n");
    // Complete as it stands, so the cuts made from it below are the only reason for refusal.
    // Without its last 12 bytes it ends in "0" and the E of ENDSEC.
    const QByteArray whole = drawing("0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n");
    // `message` is a fragment of the Romanian error text, enough to tell one reason from another.
    // The binary DXF and DWG samples give their length, because a QByteArray made from a literal
    // alone would end at the first NUL.
    const struct {
        const char *what;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"truncated", whole.left(whole.size() - 12), "trunchiat"},
        {"truncated in a pair", whole.left(whole.indexOf("10\n1")), "trunchiat"},
        {"no EOF", whole.left(whole.indexOf("0\nEOF")), "trunchiat"},
        {"group code not a number", drawing("0\nLINE\nx8\n0\n"), "nu este un cod de grup"},
        {"group code out of range", drawing("0\nLINE\n5000\n0\n"), "nu există în DXF"},
        {"coordinate not a number", drawing("0\nLINE\n10\n1,5\n"), "nu este un număr"},
        {"coordinate nan", drawing("0\nPOINT\n10\nnan\n"), "nu este un număr"},
        {"coordinate inf", drawing("0\nPOINT\n20\n1e999\n"), "nu este un număr"},
        {"block inserting itself", self_insert, "se inserează pe sine"},
        {"blocks inserting each other", loop, "se inserează pe sine"},
        {"blocks fanning out", fan, "de peste"},
        {"huge array", array, "de peste"},
        {"zero extrusion",
         drawing("0\nCIRCLE\n8\n0\n10\n1\n20\n1\n40\n1\n210\n0\n220\n0\n230\n0\n"), "extrudare"},
        {"binary DXF", QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22) + "xxxx", "DXF binar"},
        {"DWG", QByteArray("AC1024\0\0\0", 9), "DWG"},
        {"not a drawing", QByteArray("hello\nworld\n"), "nu este un cod de grup"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer timer;
        timer.start();
        // Declared inside the loop so that a message left by an earlier case cannot satisfy this
        // one.
        QString error;
        EXPECT_FALSE(read_dxf(c.bytes, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_LT(timer.elapsed(), 20000);
    }
}

TEST(DxfReader, AbsurdBulgesAndHugeCountsStayFinite)
{
    // The polyline announces 2147483647 vertices and has three, so the announced count cannot be
    // trusted for reserving memory. The square of a bulge of 1e300 overflows to infinity, and a
    // formula that uses it directly could yield NaN.
    const char *entities =
        "0\nLWPOLYLINE\n8\n0\n90\n2147483647\n70\n1\n10\n1\n20\n1\n42\n1e300\n10\n2\n20\n1\n42\n"
        "-1e-300\n10\n3\n20\n5\n42\n1e308\n";
    QString error;
    const std::optional<DxfDrawing> d = read_dxf(drawing(entities), &error);
    ASSERT_TRUE(d) << error.toStdString();
    ASSERT_EQ(d->paths.size(), 1u);
    // The closed ring has three segments, each at most one full circle's worth of chords; the
    // factor 4 leaves room to spare.
    EXPECT_LE(d->paths[0].count, std::uint32_t(4 * DXF_MAX_CIRCLE_SEGMENTS));
    for (const DxfVec3 &v : d->vertices)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST(DxfReader, MemoryBudgetRefusesLargeDrawings)
{
    QByteArray entities;
    // Each circle takes 32 bytes of text, 64,000 in all, far below the 1 MiB allowed. It is the
    // chords of these large circles that must exhaust the budget.
    for (int i = 0; i < 2000; ++i)
        entities += "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n10000\n";
    DxfReadLimits limits;
    limits.max_drawing_bytes = 1 << 20;
    QString error;
    EXPECT_FALSE(read_dxf(drawing(entities.constData()), &error, limits));
    EXPECT_TRUE(error.contains(QStringLiteral("prea mare"))) << error.toStdString();

    // One entity whose values alone would outgrow the budget.
    QByteArray one = "0\nLWPOLYLINE\n8\n0\n";
    // Each vertex is 10 bytes of text, so 200,000 bytes fit in the 262,144 allowed. The 40,000
    // values held for this single entity do not, and the message expected is a different one.
    for (int i = 0; i < 20000; ++i)
        one += "10\n1\n20\n2\n";
    limits.max_drawing_bytes = 256 << 10;
    EXPECT_FALSE(read_dxf(drawing(one.constData()), &error, limits));
    EXPECT_TRUE(error.contains(QStringLiteral("de valori"))) << error.toStdString();
}

// Every name a drawing brings is held: millions of them pass the budget as
// surely as millions of vertices.
TEST(DxfReader, MemoryBudgetCountsNamesOfAnyNumber)
{
    QByteArray layers, types;
    for (int i = 0; i < 20000; ++i) {
        layers += "0\nLAYER\n2\nL" + QByteArray::number(i) + "\n70\n0\n";
        types += "0\nX" + QByteArray::number(i) + "\n8\n0\n";
    }
    const QByteArray cases[] = {
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layers + "0\nENDTAB\n0\nENDSEC\n0\nEOF\n",
        drawing(types.constData()), // entity types never read, each counted by name
    };
    // The file's own size is added to both budgets, so only what the reader keeps is measured. The
    // 1 MiB beside it leaves about 52 bytes for each of the 20,000 names, the 16 MiB about 838.
    for (const QByteArray &bytes : cases) {
        DxfReadLimits limits;
        limits.max_drawing_bytes = bytes.size() + (1 << 20);
        QString error;
        EXPECT_FALSE(read_dxf(bytes, &error, limits));
        EXPECT_TRUE(error.contains(QStringLiteral("Desenul DXF e prea mare")))
            << error.toStdString();
        // The same names fit a budget made for them.
        limits.max_drawing_bytes = bytes.size() + (16 << 20);
        EXPECT_TRUE(read_dxf(bytes, &error, limits)) << error.toStdString();
    }
}

// The budget counts the vertices' storage as it is allocated, a block at a
// time, not their number: one vertex past a full block takes a whole block.
TEST(DxfReader, MemoryBudgetCountsTheVerticesStorage)
{
    // Polylines of three vertices; vertex k lies at x = k.
    auto polylines = [](int count) {
        QByteArray out;
        for (int i = 0; i < count; ++i) {
            out += "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n";
            // Polyline i holds vertices 3i to 3i + 2, so an x value tells which vertex it is and a
            // lost or moved one shows at once.
            for (int k = 3 * i; k < 3 * i + 3; ++k)
                out += "10\n" + QByteArray::number(k) + "\n20\n0\n";
        }
        return out;
    };
    // The division rounds down: with 3n + 1 vertices to a block, n polylines leave one place free.
    // One more polyline puts its first vertex there and the other two in the next block.
    constexpr int FILL_BLOCK = int(DxfVertices::BLOCK / 3); // one vertex short of a block
    // Signed 64 bits, like the limit it is added to, so the sum below does not mix signed and
    // unsigned numbers.
    constexpr qint64 BLOCK_BYTES = qint64(DxfVertices::BLOCK_BYTES);
    const struct {
        int polylines;
        qint64 blocks_allowed; // beside the file's bytes, with 1 MiB for the rest
        bool accepted;
    } cases[] = {
        {FILL_BLOCK, 1, true},
        {FILL_BLOCK + 1, 1, false}, // its last two vertices need a second block
        {FILL_BLOCK + 1, 2, true},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = drawing(polylines(c.polylines).constData());
        DxfReadLimits limits;
        limits.max_drawing_bytes = bytes.size() + c.blocks_allowed * BLOCK_BYTES + (1 << 20);
        QString error;
        const std::optional<DxfDrawing> d = read_dxf(bytes, &error, limits);
        const std::string what = std::to_string(c.polylines) + " polylines, " +
                                 std::to_string(c.blocks_allowed) + " blocks";
        // Checks refusal and acceptance together, so past this line an empty result is always an
        // expected one.
        ASSERT_EQ(bool(d), c.accepted) << what << ": " << error.toStdString();
        if (!d) {
            EXPECT_TRUE(error.contains(QStringLiteral("Desenul DXF e prea mare")) &&
                        error.contains(QStringLiteral("MiB de memorie")))
                << error.toStdString();
            continue;
        }
        ASSERT_EQ(d->vertices.size(), std::size_t(3 * c.polylines)) << what;
        // ASSERT stops at the first wrong vertex, as one shift would otherwise report every vertex
        // after it.
        for (std::size_t k = 0; k < d->vertices.size(); ++k)
            ASSERT_EQ(d->vertices[k].x, double(k)) << what;
        // The last path, across the blocks' boundary in the last case.
        const DxfPathVertices last = d->path_vertices(d->paths.back());
        ASSERT_EQ(last.size(), 3u);
        // For two polylines the last has vertices 3, 4 and 5: 3 * 1, 3 * 2 - 2 and 3 * 2 - 1.
        EXPECT_EQ(std::vector<double>({last[0].x, last[1].x, last[2].x}),
                  std::vector<double>(
                      {3.0 * (c.polylines - 1), 3.0 * c.polylines - 2, 3.0 * c.polylines - 1}));
    }
}
