// The PROJ conversion of single rows: reference points, axis order, number
// reading and the texts shown and copied.
#include "../transdatro/official_grid.h"
#include "points/converter.h"
#include "points/engine_in_background.h"
#include "points/number_text.h"
#include "points/transformation.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

// One Converter shared by the tests that need no grid. It never gets a transdat here, so tests of
// the official transformation build their own rather than change this one for the rest.
const Converter &converter()
{
    // Built on first use and kept for the whole run. A failed set-up is reported in whichever test
    // asks first; EXPECT is used because ASSERT returns without a value, which a lambda returning
    // a Converter can't do.
    static Converter c = [] {
        Converter made;
        QString error;
        EXPECT_TRUE(create_transforms(made, &error)) << error.toStdString();
        return made;
    }();
    return c;
}

// Runs typed texts through the same path as a table row. `a` and `b` are in shown order, so
// latitude and longitude for wgs2st but easting and northing for st2wgs; `index` counts from 0.
RowOutcome convert(QString a, QString b, Direction d, QString name = {}, QString z = {},
                   int index = 0)
{
    return convert_row(Transformation(converter(), d, Method::standard),
                       RowTexts{name, a, b, z, QStringLiteral("desc"), index});
}

// One point through the standard transformation: (lon, lat) or (E, N).
bool transform(Direction d, ProjPoint in, ProjPoint &out, QString *error = nullptr)
{
    // Point is filled as east, north, height, so x must be the longitude or easting. The height
    // stays empty, and `out` is left untouched when the point is refused.
    Point p;
    if (!Transformation(converter(), d, Method::standard).convert({in.x, in.y, {}}, p, error))
        return false;
    out = {p.east, p.north};
    return true;
}

} // namespace

// Control points, each with where its numbers come from and how close the
// program must come. "cs2cs" rows were computed once with PROJ 9.1.1's
// `cs2cs EPSG:4326 EPSG:3844` (or back, for the rows given in Stereo70 round
// numbers) and written here to 0.1 mm or 1e-9 degrees. Going back from
// cs2cs's easting and northing lands within about 1.2e-8 degrees (1 mm) of
// the latitude and longitude it started from.
struct ControlPoint {
    const char *place;
    // Latitude comes first here, as people write it, while transform() takes longitude first; the
    // calls below swap the two.
    double lat, lon, east, north;
    // Metres apply to the Stereo70 result and degrees to the WGS84 one. Bacău needs the wider 0.01
    // m because its known northing, 563892.256, is about 4 mm from the 563892.2603 that cs2cs
    // gives.
    double metres, degrees; // tolerance forward, tolerance back
    const char *source;
};

TEST(Converter, ControlPointsForwardAndBack)
{
    const ControlPoint points[] = {
        {"Bacău", 46.5575817, 26.9807908, 651967.563, 563892.256, 0.01, 2e-7, "known pair"},
        {"București", 44.4268, 26.1025, 587904.3249, 325824.3903, 0.001, 3e-8, "cs2cs"},
        {"Cluj-Napoca", 46.7712, 23.6236, 395015.3558, 586651.1257, 0.001, 3e-8, "cs2cs"},
        {"Timișoara", 45.7489, 21.2087, 205238.8933, 479134.8902, 0.001, 3e-8, "cs2cs"},
        {"Constanța", 44.1598, 28.6348, 790822.9574, 302089.4079, 0.001, 3e-8, "cs2cs"},
        {"Suceava", 47.6514, 26.2552, 594413.3753, 684333.2255, 0.001, 3e-8, "cs2cs"},
        {"false origin", 45.999718187, 24.998445775, 500000, 500000, 0.001, 1e-8, "cs2cs back"},
        {"south-east", 44.171989903, 27.499496552, 700000, 300000, 0.001, 1e-8, "cs2cs back"},
        {"north-west", 47.302088776, 21.691737613, 250000, 650000, 0.001, 1e-8, "cs2cs back"},
    };
    for (const auto &p : points) {
        // Names the place and source in each failure of this pass, since the expectations below
        // are the same lines for every row.
        SCOPED_TRACE(testing::Message() << p.place << " (" << p.source << ")");
        ProjPoint en;
        // ASSERT, because the comparisons mean nothing without a result; it ends the whole test,
        // not only this row.
        ASSERT_TRUE(transform(Direction::wgs2st, {p.lon, p.lat}, en));
        EXPECT_NEAR(en.x, p.east, p.metres);
        EXPECT_NEAR(en.y, p.north, p.metres);
        ProjPoint ll;
        // Starts from the table's easting and northing, not from the `en` just computed, so an
        // error forward can't be cancelled by the same error on the way back.
        ASSERT_TRUE(transform(Direction::st2wgs, {p.east, p.north}, ll));
        EXPECT_NEAR(ll.x, p.lon, p.degrees);
        EXPECT_NEAR(ll.y, p.lat, p.degrees);
    }
}

TEST(Converter, AxisOrderIsLongitudeFirstAndEastingFirst)
{
    // Swapping the inputs must not give the same point: the operation takes
    // (lon, lat) and gives (E, N), whatever order the EPSG codes declare.
    ProjPoint en;
    ASSERT_TRUE(transform(Direction::wgs2st, {26.9807908, 46.5575817}, en));
    // Here the easting is about 651968 and the northing about 563892, so a swapped output pair
    // would turn the comparison round.
    EXPECT_GT(en.x, en.y); // in Moldavia the easting exceeds the northing
    ProjPoint swapped;
    QString error;
    // Calls the PROJ step directly, past the checks in Transformation, because only there does the
    // swapped pair still give numbers to compare.
    ASSERT_TRUE(converter().fwd->apply({46.5575817, 26.9807908}, swapped, &error));
    // The distance is in metres; more than a kilometre apart rules out a difference that is only
    // rounding.
    EXPECT_GT(std::hypot(swapped.x - en.x, swapped.y - en.y), 1000);
    // The swapped point lies in Africa: the conversion refuses it and names
    // the likely cause.
    EXPECT_FALSE(transform(Direction::wgs2st, {46.5575817, 26.9807908}, swapped, &error));
    // Only part of the message is compared, the words that tell the user the pair is inverted.
    EXPECT_TRUE(error.contains(QStringLiteral("par inversate"))) << error.toStdString();
}

TEST(Converter, ReferenceRowTexts)
{
    // cs2cs gives E 651967.5638, N 563892.2603 for this point.
    for (const char *lat : {"46.5575817", "46,5575817"}) {
        const RowOutcome r = convert(QString::fromLatin1(lat), "26.9807908", Direction::wgs2st);
        // Stops here on a refusal, with its reason printed, since the record is only worth reading
        // after a conversion.
        ASSERT_EQ(r.kind, RowOutcome::Converted) << r.error.toStdString();
        EXPECT_NEAR(r.record.point.east, 651967.563, 0.01);
        EXPECT_NEAR(r.record.point.north, 563892.256, 0.01);
        const CoordinateSystem &stereo70 = coordinate_system(SystemId::stereo70);
        // Stereo70 shows three decimals, easting first: 651967.5638 becomes 651967.564 and
        // 563892.2603 becomes 563892.260.
        EXPECT_EQ(result_line(r.record, stereo70),
                  "Stereo70 →  Est(Y)=651967.564  Nord(X)=563892.260");
        // The copied line is name, easting, northing, parted by single spaces; an unknown height
        // adds no fourth field.
        EXPECT_EQ(copy_text(r.record, stereo70), "1 651967.564 563892.260");
        // The row has no name and index 0, so it is called by its position counted from 1.
        EXPECT_EQ(r.record.name, "1");
        EXPECT_FALSE(r.record.point.height); // unknown, written as 0 for now
        EXPECT_EQ(r.record.desc, "desc");
    }
}

TEST(Converter, ReverseRowTexts)
{
    // cs2cs gives lat 46.5575816617, lon 26.9807907975 for this point.
    const RowOutcome r = convert("651967.563", "563892.256", Direction::st2wgs, "P1", "12.5");
    ASSERT_EQ(r.kind, RowOutcome::Converted);
    // The tolerance of 2e-7 degrees is about 2 cm on the ground, enough for an input rounded to
    // the millimetre.
    EXPECT_NEAR(r.record.point.north, 46.5575817, 0.0000002);
    EXPECT_NEAR(r.record.point.east, 26.9807908, 0.0000002);
    EXPECT_EQ(r.record.point.height, 12.5); // carried over
    // Shown and copied latitude first.
    const CoordinateSystem &wgs84 = coordinate_system(SystemId::wgs84);
    // Eight decimals for degrees: 46.5575816617 is shown as 46.55758166 and 26.9807907975 as
    // 26.98079080, with its last zero kept. The height has three decimals and is marked as copied,
    // not transformed.
    EXPECT_EQ(result_line(r.record, wgs84),
              "WGS84 →  Lat=46.55758166  Lon=26.98079080  Z=12.500 (copiat)");
    EXPECT_EQ(copy_text(r.record, wgs84), "P1 46.55758166 26.98079080 12.500");
}

TEST(Converter, RowsThatDoNotConvert)
{
    // The coordinates are read as latitude and longitude; `line` is the whole error text, empty
    // for a row that is only cleared.
    struct Case {
        const char *a, *b;
        // Tells a row with nothing to convert, which is no error, from one with something wrong in
        // it.
        RowOutcome::Kind kind;
        const char *line;
    } cases[] = {
        {"", "", RowOutcome::Cleared, ""},
        {"46.5", "", RowOutcome::Failed, "valori invalide"},
        {"", "26.9", RowOutcome::Failed, "valori invalide"},
        {"1,234.5", "26.9", RowOutcome::Failed, "valori invalide"},
        {"46.5a", "26.9", RowOutcome::Failed, "valori invalide"},
        {"nan", "26.9", RowOutcome::Failed, "valori invalide"},
        {"95", "26.9", RowOutcome::Failed, "latitudine în afara intervalului ±90°"},
        {"1e300", "1e300", RowOutcome::Failed, "latitudine în afara intervalului ±90°"},
    };
    for (const auto &c : cases) {
        // Each row also has a name and a good height, so the outcome depends on the coordinates
        // alone: the first case is cleared although its height is filled in. With 1e300 in both
        // fields only the latitude is named, as it is judged first.
        const RowOutcome r =
            convert(QString::fromUtf8(c.a), QString::fromUtf8(c.b), Direction::wgs2st, "N", "5");
        EXPECT_EQ(r.kind, c.kind) << c.a << " | " << c.b;
        EXPECT_EQ(r.error, QString::fromUtf8(c.line));
    }
}

TEST(Converter, UnreadableHeightIsReportedUnknownIsNotShownAndNamelessRowTakesItsPosition)
{
    // Good coordinates don't save the row: a height that is present but unreadable fails it, and
    // the message quotes the text as typed.
    const RowOutcome bad = convert("46.5", "26.9", Direction::wgs2st, "", "abc", 6);
    ASSERT_EQ(bad.kind, RowOutcome::Failed);
    EXPECT_EQ(bad.error, "cota (Z) nu este un număr: „abc”");
    // An empty height is unknown, not wrong, so the same row converts. Index 6 is the seventh row,
    // hence the name "7" below.
    const RowOutcome r = convert("46.5", "26.9", Direction::wgs2st, "", "", 6);
    ASSERT_EQ(r.kind, RowOutcome::Converted);
    EXPECT_FALSE(r.record.point.height);
    EXPECT_EQ(r.record.name, "7");
    const CoordinateSystem &stereo70 = coordinate_system(SystemId::stereo70);
    EXPECT_FALSE(result_line(r.record, stereo70).contains("Z="));
    // Two spaces part three fields, so no height was added after the northing.
    EXPECT_EQ(copy_text(r.record, stereo70).count(u' '), 2);
}

TEST(Converter, TheOfficialTransformationReplacesTheStandardOneWhileChosen)
{
    Converter with;
    ASSERT_TRUE(create_transforms(with, nullptr));
    // Ties the converter to a grid file without reading it yet; load_grid does that further down,
    // and the check between the two depends on this order.
    with.transdat = TransDatRO::for_grid_file(test_grid::shipped_grid_path());
    // Made before the grid is read and checked at once; the transformation used for the numbers is
    // made after the load.
    const Transformation official_wgs(with, Direction::wgs2st, Method::official);
    // Found is not enough: the grid must have been read.
    EXPECT_FALSE(official_wgs.official());
    ASSERT_TRUE(with.transdat->load_grid(nullptr));
    const Transformation official(with, Direction::wgs2st, Method::official);
    EXPECT_TRUE(official.official());
    // Both conditions are needed: a loaded grid with the standard method is not official, and
    // neither is the official method on a converter without a grid.
    EXPECT_FALSE(Transformation(with, Direction::wgs2st, Method::standard).official());
    EXPECT_FALSE(Transformation(converter(), Direction::wgs2st, Method::official).official());

    const RowTexts wgs{"", "46.5575817", "26.9807908", "", "", 0};
    const RowOutcome by_grid = convert_row(official, wgs);
    // The grid moves this point by 0.043 m in easting and -0.106 m in northing against the
    // standard result below. A tolerance of 1 mm therefore proves which transformation ran.
    EXPECT_NEAR(by_grid.record.point.east, 651967.607, 0.001);
    EXPECT_NEAR(by_grid.record.point.north, 563892.154, 0.001);
    const RowOutcome standard =
        convert_row(Transformation(with, Direction::wgs2st, Method::standard), wgs);
    // Having a grid loaded must not shift the standard result; it is the same as that of the
    // converter without one.
    EXPECT_NEAR(standard.record.point.east, 651967.564, 0.001);
    EXPECT_NEAR(standard.record.point.north, 563892.260, 0.001);

    // The grid's own output, rounded to the millimetre, goes back in. A millimetre is about 1e-8
    // degrees, so the tolerance of 2e-8 allows for that rounding and little more.
    const RowTexts stereo{"", "651967.607", "563892.154", "", "", 0};
    const RowOutcome back =
        convert_row(Transformation(with, Direction::st2wgs, Method::official), stereo);
    EXPECT_NEAR(back.record.point.north, 46.5575817, 2e-8);
    EXPECT_NEAR(back.record.point.east, 26.9807908, 2e-8);

    // Outside the grid the official transformation refuses the point; it
    // never falls back to the standard one.
    const RowOutcome outside = convert_row(official, {"", "41", "15", "", "", 0});
    // Unlike a missing grid, which lets the standard transformation take over, a loaded grid that
    // doesn't cover the point makes the row fail.
    EXPECT_EQ(outside.kind, RowOutcome::Failed);
    EXPECT_TRUE(outside.error.contains(QStringLiteral("în afara grilei")))
        << outside.error.toStdString();
}

TEST(Converter, TheStandardTransformationRefusesPointsFarFromRomania)
{
    // The texts `a` and `b` follow the shown order of direction `d`, so the Stereo70 rows give
    // easting first.
    const struct {
        const char *what;
        const char *a, *b;
        Direction d;
        bool converts;
    } cases[] = {
        {"Iași", "47.16", "27.59", Direction::wgs2st, true},
        {"Italy", "41", "15", Direction::wgs2st, false},
        {"south of the equator", "-46.5", "26.9", Direction::wgs2st, false},
        {"Stereo70 in Romania", "651967.563", "563892.256", Direction::st2wgs, true},
        {"Stereo70 far off the plane", "1e20", "1e20", Direction::st2wgs, false},
        {"Stereo70 negative", "-341710.499", "-4946.551", Direction::st2wgs, false},
    };
    for (const auto &c : cases) {
        // This goes through the shared converter without a grid, so the limits tested here must
        // hold when no grid was found at all.
        const RowOutcome r = convert(c.a, c.b, c.d);
        EXPECT_EQ(r.kind == RowOutcome::Converted, c.converts) << c.what;
        // A converted row has no refusal to compare; each refused one must give the same sentence,
        // whichever direction it came from.
        if (!c.converts)
            EXPECT_EQ(r.error, "punct în afara zonei de utilizare a Stereo70 (România)") << c.what;
    }
}

TEST(Converter, DegreesOutsideTheirRangeAreRefusedBeforeAnyTransformation)
{
    // Both transformations would wrap some of these round onto Romania
    // (406.5 is 46.5 + 360).
    Converter with;
    // Both methods are run below on this one converter, so it needs the PROJ transforms and a grid
    // that has been read.
    ASSERT_TRUE(create_transforms(with, nullptr));
    with.transdat = TransDatRO::for_grid_file(test_grid::shipped_grid_path());
    ASSERT_TRUE(with.transdat->load_grid(nullptr));
    // Each value is a turned-round form of a place in Romania: 133.5 is 180 - 46.5, -313.5 is 46.5
    // - 360, and 386.9 is 26.9 + 360. Only a range check made before the transformation can tell
    // them from the real one.
    const struct {
        double lat, lon;
        const char *reason;
    } cases[] = {
        {133.5, 26.9, "latitudine în afara intervalului ±90°"},
        {406.5, 26.9, "latitudine în afara intervalului ±90°"},
        {-313.5, 26.9, "latitudine în afara intervalului ±90°"},
        {46.5, 386.9, "longitudine în afara intervalului ±180°"},
    };
    for (const Method method : {Method::official, Method::standard}) {
        const Transformation t(with, Direction::wgs2st, method);
        // Without a loaded grid the official pass would quietly run the standard transformation
        // and test the same thing twice.
        ASSERT_EQ(t.official(), method == Method::official);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.lat << ", " << c.lon << " official " << (method == Method::official));
            Point out;
            // A filled-in value shows that convert() really writes the reason and doesn't leave it
            // as it was.
            QString reason = QStringLiteral("unset");
            // The point is given east first, so longitude comes before latitude, the other way
            // round from the table above.
            EXPECT_FALSE(t.convert({c.lon, c.lat, 5.0}, out, &reason));
            EXPECT_EQ(reason, QString::fromUtf8(c.reason));
            // The same degrees as typed text must give the same reason. QString::number keeps six
            // significant digits, which spells all these values in full.
            const RowOutcome row =
                convert_row(t, {"", QString::number(c.lat), QString::number(c.lon), "", "", 0});
            EXPECT_EQ(row.kind, RowOutcome::Failed);
            EXPECT_EQ(row.error, QString::fromUtf8(c.reason));
        }
        // The edges of the ranges are degrees like any other: refused only
        // for lying outside Romania.
        Point out;
        QString reason;
        // Exactly 180 and 90 are inside the ranges, so the limits are inclusive.
        EXPECT_FALSE(t.convert({180.0, 90.0, {}}, out, &reason));
        // The word stands in both range messages, so its absence shows that the refusal came from
        // a later check.
        EXPECT_FALSE(reason.contains(QStringLiteral("intervalului"))) << reason.toStdString();
    }
}

TEST(CoordinateSystems, AxesInTheirShownOrder)
{
    const CoordinateSystem &wgs = coordinate_system(SystemId::wgs84);
    const CoordinateSystem &st = coordinate_system(SystemId::stereo70);
    // Addresses are compared, not contents: a direction must refer to the very object that
    // coordinate_system returns.
    EXPECT_EQ(&source_system(Direction::wgs2st), &wgs);
    EXPECT_EQ(&target_system(Direction::wgs2st), &st);
    EXPECT_EQ(&source_system(Direction::st2wgs), &st);
    // Latitude first for WGS84; easting (EPSG:3844's Y) first for Stereo70.
    EXPECT_EQ(wgs.axes[0].role, AxisRole::north);
    EXPECT_STREQ(wgs.axes[0].abbreviation, "Lat");
    EXPECT_EQ(st.axes[0].role, AxisRole::east);
    EXPECT_STREQ(st.axes[0].name, "Est");
    EXPECT_STREQ(st.axes[0].abbreviation, "Y");
    EXPECT_STREQ(st.axes[1].abbreviation, "X");
    // Degrees need more places than metres: 1e-8 degrees is about a millimetre, the same size as
    // the third decimal of a metre.
    EXPECT_EQ(wgs.decimals, 8);
    EXPECT_EQ(st.decimals, 3);
    // The first number is whatever the system shows first. For WGS84 that is the latitude, so 46.5
    // must land in `north`, though Point itself stores east first.
    const Point p = point_from_shown(wgs, 46.5, 26.9);
    EXPECT_EQ(p.north, 46.5);
    EXPECT_EQ(p.east, 26.9);
    // The opposite step: shown(wgs, 0) picks the latitude again, so the two functions must agree
    // on the order of the axes.
    EXPECT_EQ(p.shown(wgs, 0), 46.5);
    // For Stereo70 the first number is the easting, so nothing is swapped, and shown(st, 1) gives
    // the northing.
    const Point q = point_from_shown(st, 651967.5, 563892.2, 3.0);
    EXPECT_EQ(q.east, 651967.5);
    EXPECT_EQ(q.shown(st, 1), 563892.2);
    EXPECT_EQ(q.height, 3.0);
}

TEST(NumberText, ReadsTypedNumbers)
{
    struct Case {
        const char *text;
        // Empty means the text is refused as a whole; a readable beginning, as in "3 4", is not
        // enough.
        std::optional<double> value;
    } cases[] = {
        {"46.5", 46.5},        {"46,5", 46.5},        {"-3", -3.0},
        {"+3", 3.0},           {"1e3", 1000.0},       {"5.", 5.0},
        {".5", 0.5},           {"", std::nullopt},    {"1,234.5", std::nullopt},
        {"abc", std::nullopt}, {"inf", std::nullopt}, {"+-3", std::nullopt},
        {"3 4", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_number(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberText, FixedPointRounds)
{
    // 142.3 has no exact binary form, so the padding must come from rounding at the third decimal
    // and not from printing the digits it really has.
    EXPECT_EQ(fixed(142.3, 3), "142.300");
    // Rounding goes by size, not towards zero: -3.456 gives -3.46.
    EXPECT_EQ(fixed(-3.456, 2), "-3.46");
    EXPECT_EQ(fixed(46.5575817, 8), "46.55758170");
    EXPECT_EQ(fixed(0.0, 2), "0.00");
}

TEST(Converter, TheStandardTransformationRefusesWhereTheOfficialGridHasNoData)
{
    // EPSG's rectangle holds Chișinău and Odesa; the grid does not.
    Converter with;
    ASSERT_TRUE(create_transforms(with, nullptr));
    with.transdat = TransDatRO::for_grid_file(test_grid::shipped_grid_path());
    // The standard method doesn't take its numbers from the grid, but with one loaded its coverage
    // still decides which points are accepted. This step is what gets the last two cities refused.
    ASSERT_TRUE(with.transdat->load_grid(nullptr));
    // Deliberately the standard method; with the official one a point outside the grid gets a
    // different message.
    const Transformation t(with, Direction::wgs2st, Method::standard);
    const struct {
        const char *what;
        double lat, lon;
        bool converts;
    } cases[] = {
        {"Iași", 47.16, 27.59, true},
        {"Chișinău", 47.01, 28.86, false},
        {"Odesa", 46.48, 30.73, false},
    };
    for (const auto &c : cases) {
        Point out;
        QString error;
        // The longitude goes first into Point, the latitude second, and the height is unknown.
        EXPECT_EQ(t.convert({c.lon, c.lat, {}}, out, &error), c.converts) << c.what;
        if (!c.converts)
            EXPECT_EQ(error, "punct în afara zonei de utilizare a Stereo70 (România)") << c.what;
    }
}

TEST(Converter, RefusalsNameTheLikelyCause)
{
    // Both pairs are readable numbers that make sense only in the other system, so the message
    // names the direction to choose.
    const struct {
        const char *what;
        const char *a, *b;
        Direction d;
        const char *reason;
    } cases[] = {
        {"Stereo70 numbers as WGS84", "646876.315", "564814.331", Direction::wgs2st,
         "par coordonate Stereo70 (metri), nu grade WGS84: alege direcția Stereo70 → WGS84"},
        {"WGS84 numbers as Stereo70", "46.5", "26.9", Direction::st2wgs,
         "par coordonate WGS84 (grade), nu Stereo70: alege direcția WGS84 → Stereo70"},
    };
    for (const auto &c : cases) {
        // The first pair is also beyond 90 degrees, yet it must get the hint and not the range
        // message that 95 or 1e300 gets.
        const RowOutcome r = convert(c.a, c.b, c.d);
        ASSERT_EQ(r.kind, RowOutcome::Failed) << c.what;
        EXPECT_EQ(r.error, QString::fromUtf8(c.reason)) << c.what;
        EXPECT_FALSE(r.error.contains("Invalid")) << c.what;
    }
    // The command line has no direction to pick in a window, so the end of the sentence becomes
    // the option that does the same, while the diagnosis before the colon stays.
    EXPECT_EQ(command_line_wording(QString::fromUtf8(cases[0].reason)),
              "par coordonate Stereo70 (metri), nu grade WGS84: folosește --to wgs84");
}

// The engine made on a worker thread converts on the thread that takes it
// over, with the grid when one was found; it is taken once.
TEST(EngineInBackground, IsTakenOverOnceWithWhatTheSetUpFound)
{
    for (const bool with_grid : {true, false}) {
        // A new directory for each pass, so the pass without a grid can't find the copy made by
        // the other. Being declared before the engine, it is removed after it.
        QTemporaryDir dir;
        if (with_grid)
            ASSERT_TRUE(QFile::copy(test_grid::shipped_grid_path(),
                                    dir.filePath(QLatin1String(SHIPPED_GRID_NAME))));
        EngineInBackground background;
        // Atomic because the callback may set it on the worker thread while this one goes on.
        std::atomic<bool> done = false;
        background.start({dir.path()}, true, [&done] { done = true; });
        // Set-up counts as pending until it is taken over, so this has to hold even if the worker
        // has already finished.
        EXPECT_TRUE(background.pending());
        Converter engine;
        // Moves what the worker made into `engine` and returns how the set-up went, or nothing
        // when there is no set-up to take.
        const std::optional<EngineSetup> setup = background.finish(engine);
        ASSERT_TRUE(setup);
        EXPECT_TRUE(setup->ready) << setup->proj_error.toStdString();
        // By the time finish() returns, the callback must have run; nothing else here waits for
        // it.
        EXPECT_TRUE(done);
        EXPECT_FALSE(background.pending());
        EXPECT_FALSE(background.finish(engine)); // nothing left to take
        EXPECT_EQ(engine.provider_ok(), with_grid);
        Point out;
        // The official method is asked for in both passes. Without a grid it still converts, by
        // the standard transformation, and the easting below tells which one ran: 651967.607 with
        // the grid, 651967.564 without.
        ASSERT_TRUE(Transformation(engine, Direction::wgs2st, Method::official)
                        .convert({26.9807908, 46.5575817, {}}, out, nullptr));
        EXPECT_NEAR(out.east, with_grid ? 651967.607 : 651967.564, 0.001) << with_grid;
    }
}
