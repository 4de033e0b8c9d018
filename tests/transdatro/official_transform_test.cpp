// The official transformation (TransDatRO 4.08): the projection against
// PROJ's, ANCPI's check point both ways, the two grid file forms, the edges
// of the grid and the files that must be refused.
#include "official_grid.h"
#include "transdatro/official_transform.h"

#include <QTemporaryDir>
#include <proj.h>

using namespace velamira;
using namespace velamira::test_grid;

namespace {

// ANCPI's check point P1 and its official coordinates.
constexpr ProjPoint P1_LON_LAT{22 + 28 / 60.0 + 31.99998 / 3600.0, 47 + 42 / 60.0 + 56.4 / 3600.0};
// East is in x and north in y, in metres, while the point above has longitude in x and latitude in
// y, in degrees.
constexpr ProjPoint P1_EN{310723.518, 693771.731};

// The grid is read once, on the first call, and shared by the tests through a const reference.
// That call comes from inside a running test, so the checks in shipped_grid() are reported there.
const OfficialTransform &national()
{
    static const OfficialTransform t(shipped_grid());
    return t;
}

// Uses EXPECT because ASSERT cannot return a value. The result starts as NaN: if a refused
// conversion leaves it alone, the caller's comparisons fail too, since NaN is neither near nor
// equal to anything.
ProjPoint forward(const OfficialTransform &t, ProjPoint lon_lat)
{
    ProjPoint en{NAN, NAN};
    QString error;
    EXPECT_TRUE(t.forward(lon_lat, en, &error)) << error.toStdString();
    return en;
}

ProjPoint reverse(const OfficialTransform &t, ProjPoint en)
{
    ProjPoint lon_lat{NAN, NAN};
    QString error;
    EXPECT_TRUE(t.reverse(en, lon_lat, &error)) << error.toStdString();
    return lon_lat;
}

// Metres on the ground of a difference in degrees, near Romania.
double ground_m(ProjPoint a, ProjPoint b)
{
    // A degree of latitude is taken as 111 km, and a degree of longitude shrinks with the cosine
    // of the latitude, to about 77 km at 46 degrees. A difference of 1e-8 degrees in latitude thus
    // counts as 1.1 mm.
    const double dy = (a.y - b.y) * 111'000.0;
    const double dx = (a.x - b.x) * 111'000.0 * std::cos(a.y * M_PI / 180);
    return std::hypot(dx, dy);
}

// Also holds the reader to its contract: a grid comes with an empty error, and no grid comes with
// a message.
std::optional<OfficialGrid> read_grd(const QByteArray &bytes)
{
    QString error;
    auto grid = read_transdatro_grd(bytes, &error);
    EXPECT_EQ(grid.has_value(), error.isEmpty()) << error.toStdString();
    return grid;
}

} // namespace

// Compares the projection alone, without Helmert or grid shifts, over a net of points. The
// tolerances are a micrometre forward and 1e-11 degrees back, which is also about a micrometre on
// the ground.
TEST(OfficialTransform, StereographicOnGrs80MatchesProj)
{
    PJ_CONTEXT *ctx = proj_context_create();
    PJ *sterea = proj_create(ctx, "+proj=sterea +lat_0=46 +lon_0=25 +k=0.99975 +x_0=500000 "
                                  "+y_0=500000 +ellps=GRS80");
    ASSERT_NE(sterea, nullptr);
    const StereoGrs80 ours;
    for (double lat = 43.0; lat <= 48.8; lat += 0.35) {
        for (double lon = 19.8; lon <= 30.2; lon += 0.45) {
            // PROJ wants radians here, longitude first, while StereoGrs80 takes degrees.
            const PJ_COORD in = proj_coord(proj_torad(lon), proj_torad(lat), 0, 0);
            const PJ_COORD theirs = proj_trans(sterea, PJ_FWD, in);
            const ProjPoint en = ours.forward({lon, lat});
            EXPECT_NEAR(en.x, theirs.xy.x, 1e-6) << lat << " " << lon;
            EXPECT_NEAR(en.y, theirs.xy.y, 1e-6) << lat << " " << lon;
            // The inverse starts from our own forward result, so this checks that the two undo
            // each other.
            const ProjPoint back = ours.inverse(en);
            EXPECT_NEAR(back.x, lon, 1e-11);
            EXPECT_NEAR(back.y, lat, 1e-11);
        }
    }
    proj_destroy(sterea);
    proj_context_destroy(ctx);
}

TEST(OfficialTransform, CheckPointsBothWays)
{
    const struct {
        const char *what;
        ProjPoint lon_lat, en;
    } cases[] = {
        {"ANCPI's P1", P1_LON_LAT, P1_EN},
        {"the window's control point", {26.9807908, 46.5575817}, {651967.607, 563892.154}},
    };
    for (const auto &c : cases) {
        const ProjPoint en = forward(national(), c.lon_lat);
        EXPECT_NEAR(en.x, c.en.x, 0.001) << c.what;
        EXPECT_NEAR(en.y, c.en.y, 0.001) << c.what;
        // The reverse starts from the published coordinates and not from en above, so equal errors
        // in the two directions cannot cancel out.
        EXPECT_LT(ground_m(reverse(national(), c.en), c.lon_lat), 0.001) << c.what;
    }
}

// Interpolation must pass through the nodes: asked exactly at one, shift_at() has to give back the
// stored pair and nothing of its neighbours.
TEST(OfficialTransform, AtANodeTheShiftIsTheNodes)
{
    const ShiftGrid &g = national().grid().shifts;
    // Nodes inside the country, away from the no-data border.
    for (auto [r, c] : {std::pair{20, 30}, {30, 40}, {26, 50}}) {
        // Nodes are stored row by row from the south-west corner, so row 20, column 30 of a grid
        // 72 wide is index 20 * 72 + 30 = 1470.
        const std::size_t i = std::size_t(r) * g.ncols + c;
        ASSERT_FALSE(std::isnan(g.de[i]));
        ProjPoint shift;
        ASSERT_TRUE(national().shift_at({g.min_e + c * g.step_e, g.min_n + r * g.step_n}, shift));
        EXPECT_NEAR(shift.x, g.de[i], 1e-12);
        EXPECT_NEAR(shift.y, g.dn[i], 1e-12);
    }
}

TEST(OfficialTransform, RoundTripsClose)
{
    // Over the country, the reverse undoes the forward within 0.2 mm: most
    // of that is the official reverse Helmert, the forward one's parameters
    // negated (0.14 mm), the rest the shift read at the Stereo70 point.
    int converted = 0;
    for (double lat = 44.0; lat <= 48.2; lat += 0.05) {
        for (double lon = 20.5; lon <= 29.6; lon += 0.05) {
            ProjPoint en, back;
            if (!national().forward({lon, lat}, en, nullptr))
                continue; // outside the grid's data
            // A point the forward accepted must also be accepted on the way back, so a refusal
            // here ends the test and is not skipped.
            ASSERT_TRUE(national().reverse(en, back, nullptr));
            EXPECT_LT(ground_m(back, {lon, lat}), 0.0002) << lat << " " << lon;
            ++converted;
        }
    }
    // Guards the skip above: a transformation that refused every point would otherwise pass. The
    // loops try about 15,500 points, and over 8000 must convert.
    EXPECT_GT(converted, 8000);
    // Over the whole grid, where the shifts change faster at its edges
    // beyond the borders, within 0.6 mm.
    const ShiftGrid &g = national().grid().shifts;
    converted = 0;
    // The last row lies at nrows - 1 steps, so both loops reach up to one step past the grid.
    // Points that either direction refuses are skipped, and the count below ensures enough remain.
    for (double n = g.min_n; n <= g.min_n + g.nrows * g.step_n; n += 3700) {
        for (double e = g.min_e; e <= g.min_e + g.ncols * g.step_e; e += 3900) {
            ProjPoint lon_lat, back;
            if (!national().reverse({e, n}, lon_lat, nullptr) ||
                !national().forward(lon_lat, back, nullptr))
                continue;
            EXPECT_LT(std::hypot(back.x - e, back.y - n), 0.0006) << e << " " << n;
            ++converted;
        }
    }
    EXPECT_GT(converted, 10000);
}

// Bad input in either direction must give false and the message about lying outside the grid. That
// covers NaN, an impossible latitude and 1e20, which must not reach a node index.
TEST(OfficialTransform, PointsOutsideTheGridAreRefused)
{
    const struct {
        const char *what;
        // Chooses the direction and so the meaning of p: longitude and latitude in degrees when
        // true, east and north in metres when false.
        bool to_stereo;
        ProjPoint p;
    } cases[] = {
        {"Italy", true, {15, 41}},
        {"Black Sea, far offshore", true, {32.5, 44}},
        {"latitude beyond the pole", true, {25, 95}},
        {"not a number", true, {NAN, 46}},
        {"Stereo70 origin of the plane", false, {0, 0}},
        {"huge Stereo70", false, {1e20, 1e20}},
        {"a window's node without data (south-west corner)", false, {120000, 225000}},
        {"not a number", false, {500000, NAN}},
    };
    for (const auto &c : cases) {
        ProjPoint out;
        // Declared inside the loop, so a message from an earlier case cannot satisfy the check.
        QString error;
        const bool ok = c.to_stereo ? national().forward(c.p, out, &error)
                                    : national().reverse(c.p, out, &error);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_TRUE(error.contains(QStringLiteral("în afara grilei"))) << c.what;
    }
}

TEST(OfficialTransform, TransDatROsOwnGridGivesTheNationalGridsResults)
{
    const std::optional<OfficialGrid> grd = read_grd(grd_bytes(national().grid().shifts));
    ASSERT_TRUE(grd);
    // The file holds no node counts, only extents and steps, so the reader has to work them out as
    // (max - min) / step + 1.
    EXPECT_EQ(grd->shifts.ncols, 72);
    EXPECT_EQ(grd->shifts.nrows, 53);
    const OfficialTransform from_grd(*grd);
    for (ProjPoint lon_lat : {P1_LON_LAT, ProjPoint{26.9807908, 46.5575817},
                              ProjPoint{21.2257, 45.7537}, ProjPoint{26.1025, 44.4268}}) {
        const ProjPoint a = forward(national(), lon_lat), b = forward(from_grd, lon_lat);
        // Equality is exact because the shifts are written as whole doubles, with no rounding. The
        // file carries no Helmert values either, so equal results also show that both readers give
        // the transformation the same ones.
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }
}

TEST(OfficialTransform, AGridMovedByOneMetreMovesTheResultByOneMetre)
{
    // One metre is added to the east shifts only. A result that did not move would mean the values
    // of the file are not the ones used.
    const std::optional<OfficialGrid> moved = read_grd(grd_bytes(national().grid().shifts, 1.0));
    ASSERT_TRUE(moved);
    const ProjPoint a = forward(national(), P1_LON_LAT);
    const ProjPoint b = forward(OfficialTransform(*moved), P1_LON_LAT);
    EXPECT_NEAR(b.x - a.x, 1.0, 1e-9);
    EXPECT_NEAR(b.y - a.y, 0.0, 1e-9);
}

// Shifts near the largest double are finite, so the grid reads, but the
// patch overflows: such a point is refused, never given as infinite numbers.
TEST(OfficialTransform, ShiftsThatOverflowAreRefusedPerPoint)
{
    // The largest double is about 1.8e308, so -7.9e307 can be stored, but three such terms add up
    // to -2.4e308, which is already minus infinity.
    const std::optional<OfficialGrid> wild =
        read_grd(grd_bytes(national().grid().shifts, 1.9e289, -7.9e307));
    ASSERT_TRUE(wild);
    const OfficialTransform official(*wild);
    ProjPoint out;
    QString error;
    EXPECT_FALSE(official.forward(P1_LON_LAT, out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nenumeric"))) << error.toStdString();
    // Without this the message of the forward call could pass for that of the reverse.
    error.clear();
    EXPECT_FALSE(official.reverse({500000, 500000}, out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nenumeric"))) << error.toStdString();
}

TEST(OfficialGrid, BrokenGrdFilesAreRefused)
{
    const QByteArray good = grd_bytes(national().grid().shifts);
    // Overwrites one double in a copy of the good file, counted from its start: 0 to 5 are min_e,
    // max_e, min_n, max_n, step_e and step_n, then come the shifts in pairs. Index 6 + 2 * 1000 is
    // the east shift of node 1000.
    auto with_header = [&good](int index, double value) {
        QByteArray b = good;
        qToLittleEndian(value, b.data() + index * 8);
        return b;
    };
    // The header is 48 bytes, so 40 bytes hold five of its six values, and a node is a pair of
    // doubles, so one node missing is 16 bytes less.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header cut short", good.left(40)},
        {"one node missing", good.left(good.size() - 16)},
        {"one byte too many", good + 'x'},
        {"NaN in the header", with_header(0, NAN)},
        {"zero step", with_header(4, 0)},
        {"negative extent", with_header(1, 0)},
        {"extent not on a node", with_header(1, 890783.04 + 5000)},
        {"absurd extent", with_header(1, 1e300)},
        {"infinite shift", with_header(6 + 2 * 1000, INFINITY)},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(read_transdatro_grd(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

TEST(OfficialGrid, BrokenRomgeoFilesAreRefused)
{
    const std::string good = shipped_grid_bytes().toStdString();
    // Replaces the first match only. The searched text must match the shipped file to the letter,
    // without spaces after colons: if the file is formatted anew, replace() throws and the test
    // fails.
    auto edited = [&good](const std::string &from, const std::string &to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
        return QByteArray::fromStdString(s);
    };
    // The first two cases are not valid JSON. The others are, so they have to be caught by
    // checking the type, the keys, the values and the node counts.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"cut in half", QByteArray::fromStdString(good.substr(0, good.size() / 2))},
        {"not JSON", QByteArray("grid")},
        {"an array", QByteArray("[]")},
        {"no Helmert set back", edited("\"st70_os\"", "\"st70_xx\"")},
        {"a Helmert value as text", edited("\"tE\":119.7358", "\"tE\":\"119.7358\"")},
        {"more columns declared", edited("\"ncols\":72", "\"ncols\":73")},
        {"fewer rows declared", edited("\"nrows\":53", "\"nrows\":52")},
        {"a value that is no number", edited("\"NaN\"", "\"nan?\"")},
        {"a value that is null", edited("\"NaN\"", "null")},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(read_romgeo_grid(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

TEST(OfficialGrid, FilesAreReadByTheirKind)
{
    QTemporaryDir dir;
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is closed when f goes out of scope, so the bytes are on disk before
        // read_grid_file() gets the path.
        return f.fileName();
    };
    const QByteArray grd = grd_bytes(national().grid().shifts);
    QString error;
    EXPECT_TRUE(read_grid_file(write("ETRS89_KRASOVSCHI42_2DJ.GRD", grd), &error));
    EXPECT_TRUE(read_grid_file(shipped_grid_path(), &error));
    EXPECT_FALSE(read_grid_file(write("romania.dam", grd), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nu este cunoscut"))) << error.toStdString();
    EXPECT_FALSE(read_grid_file(dir.filePath(QStringLiteral("missing.grd")), &error));
    EXPECT_FALSE(read_grid_file(write("grid.json", grd), &error)); // GRD bytes are no JSON
}
