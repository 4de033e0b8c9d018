// The PROJ conversion of single rows: reference points, axis order, number
// reading and the texts shown and copied.
#include "../transdatro/official_grid.h"
#include "points/converter.h"
#include "points/number_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

const Converter &converter()
{
    static Converter c = [] {
        Converter made;
        QString error;
        EXPECT_TRUE(create_transforms(made, &error)) << error.toStdString();
        return made;
    }();
    return c;
}

RowOutcome convert(QString a, QString b, Direction d, QString name = {}, QString z = {},
                   int index = 0)
{
    return convert_row(converter(), RowTexts{name, a, b, z, QStringLiteral("desc"), index}, d,
                       false);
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
    double lat, lon, east, north;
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
        SCOPED_TRACE(testing::Message() << p.place << " (" << p.source << ")");
        ProjPoint en;
        ASSERT_TRUE(converter().wgs_to_stereo({p.lon, p.lat}, en, false, nullptr));
        EXPECT_NEAR(en.x, p.east, p.metres);
        EXPECT_NEAR(en.y, p.north, p.metres);
        ProjPoint ll;
        ASSERT_TRUE(converter().stereo_to_wgs({p.east, p.north}, ll, false, nullptr));
        EXPECT_NEAR(ll.x, p.lon, p.degrees);
        EXPECT_NEAR(ll.y, p.lat, p.degrees);
    }
}

TEST(Converter, AxisOrderIsLongitudeFirstAndEastingFirst)
{
    // Swapping the inputs must not give the same point: the operation takes
    // (lon, lat) and gives (E, N), whatever order the EPSG codes declare.
    ProjPoint en;
    ASSERT_TRUE(converter().wgs_to_stereo({26.9807908, 46.5575817}, en, false, nullptr));
    EXPECT_GT(en.x, en.y); // in Moldavia the easting exceeds the northing
    ProjPoint swapped;
    QString error;
    ASSERT_TRUE(converter().fwd->apply({46.5575817, 26.9807908}, swapped, &error));
    EXPECT_GT(std::hypot(swapped.x - en.x, swapped.y - en.y), 1000);
    // The swapped point lies in Africa: the conversion refuses it.
    EXPECT_FALSE(converter().wgs_to_stereo({46.5575817, 26.9807908}, swapped, false, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("în afara zonei"))) << error.toStdString();
}

TEST(Converter, ReferenceRowTexts)
{
    // cs2cs gives E 651967.5638, N 563892.2603 for this point.
    for (const char *lat : {"46.5575817", "46,5575817"}) {
        const RowOutcome r = convert(QString::fromLatin1(lat), "26.9807908", Direction::wgs2st);
        ASSERT_EQ(r.kind, RowOutcome::Converted) << r.error.toStdString();
        EXPECT_NEAR(r.record.c1, 651967.563, 0.01);
        EXPECT_NEAR(r.record.c2, 563892.256, 0.01);
        EXPECT_EQ(result_line(r.record, Direction::wgs2st),
                  "Stereo70 →  Est(X)=651967.564  Nord(Y)=563892.260  Z=0.000");
        EXPECT_EQ(copy_text(r.record, Direction::wgs2st), "1 651967.564 563892.260 0.000");
        EXPECT_EQ(r.record.name, "1");
        EXPECT_EQ(r.record.z, 0.0);
        EXPECT_EQ(r.record.desc, "desc");
    }
}

TEST(Converter, ReverseRowTexts)
{
    // cs2cs gives lat 46.5575816617, lon 26.9807907975 for this point.
    const RowOutcome r = convert("651967.563", "563892.256", Direction::st2wgs, "P1", "12.5");
    ASSERT_EQ(r.kind, RowOutcome::Converted);
    EXPECT_NEAR(r.record.c1, 46.5575817, 0.0000002); // latitude first
    EXPECT_NEAR(r.record.c2, 26.9807908, 0.0000002);
    EXPECT_EQ(result_line(r.record, Direction::st2wgs),
              "WGS84 →  Lat=46.55758166  Lon=26.98079080  Z=12.500");
    EXPECT_EQ(copy_text(r.record, Direction::st2wgs), "P1 46.55758166 26.98079080 12.500");
}

TEST(Converter, RowsThatDoNotConvert)
{
    struct Case {
        const char *a, *b;
        RowOutcome::Kind kind;
        const char *line;
    } cases[] = {
        {"", "", RowOutcome::Cleared, ""},
        {"46.5", "", RowOutcome::Failed, "✕ valori invalide"},
        {"", "26.9", RowOutcome::Failed, "✕ valori invalide"},
        {"1,234.5", "26.9", RowOutcome::Failed, "✕ valori invalide"},
        {"46.5a", "26.9", RowOutcome::Failed, "✕ valori invalide"},
        {"nan", "26.9", RowOutcome::Failed, "✕ valori invalide"},
        {"95", "26.9", RowOutcome::Failed, "✕ Invalid coordinate"}, // PROJ refuses it
        {"1e300", "1e300", RowOutcome::Failed, "✕ Invalid coordinate"},
    };
    for (const auto &c : cases) {
        const RowOutcome r =
            convert(QString::fromUtf8(c.a), QString::fromUtf8(c.b), Direction::wgs2st, "N", "5");
        EXPECT_EQ(r.kind, c.kind) << c.a << " | " << c.b;
        EXPECT_EQ(r.error, QString::fromUtf8(c.line));
    }
}

TEST(Converter, UnreadableHeightIsZeroAndNamelessRowTakesItsPosition)
{
    const RowOutcome r = convert("46.5", "26.9", Direction::wgs2st, "", "abc", 6);
    ASSERT_EQ(r.kind, RowOutcome::Converted);
    EXPECT_EQ(r.record.z, 0.0);
    EXPECT_EQ(r.record.name, "7");
    EXPECT_TRUE(result_line(r.record, Direction::wgs2st).endsWith("Z=0.000"));
}

TEST(Converter, TheOfficialTransformationReplacesTheStandardOneWhileChosen)
{
    Converter with;
    ASSERT_TRUE(create_transforms(with, nullptr));
    with.transdat = TransDatRO::for_grid_file(test_grid::shipped_grid_path());
    // Found is not enough: the grid must have been read.
    EXPECT_FALSE(with.transdat_active(true));
    ASSERT_TRUE(with.transdat->load_grid(nullptr));
    EXPECT_TRUE(with.transdat_active(true));
    EXPECT_FALSE(with.transdat_active(false));
    EXPECT_FALSE(converter().transdat_active(true));

    const RowTexts wgs{"", "46.5575817", "26.9807908", "", "", 0};
    const RowOutcome official = convert_row(with, wgs, Direction::wgs2st, true);
    EXPECT_NEAR(official.record.c1, 651967.607, 0.001);
    EXPECT_NEAR(official.record.c2, 563892.154, 0.001);
    const RowOutcome standard = convert_row(with, wgs, Direction::wgs2st, false);
    EXPECT_NEAR(standard.record.c1, 651967.564, 0.001);
    EXPECT_NEAR(standard.record.c2, 563892.260, 0.001);

    const RowTexts stereo{"", "651967.607", "563892.154", "", "", 0};
    const RowOutcome back = convert_row(with, stereo, Direction::st2wgs, true);
    EXPECT_NEAR(back.record.c1, 46.5575817, 2e-8);
    EXPECT_NEAR(back.record.c2, 26.9807908, 2e-8);

    // Outside the grid the official transformation refuses the point; it
    // never falls back to the standard one.
    const RowOutcome outside =
        convert_row(with, {"", "41", "15", "", "", 0}, Direction::wgs2st, true);
    EXPECT_EQ(outside.kind, RowOutcome::Failed);
    EXPECT_TRUE(outside.error.contains(QStringLiteral("în afara grilei")))
        << outside.error.toStdString();
}

TEST(Converter, TheStandardTransformationRefusesPointsFarFromRomania)
{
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
        const RowOutcome r = convert(c.a, c.b, c.d);
        EXPECT_EQ(r.kind == RowOutcome::Converted, c.converts) << c.what;
        if (!c.converts)
            EXPECT_EQ(r.error, "✕ punct în afara zonei de utilizare a Stereo70 (România)")
                << c.what;
    }
}

TEST(NumberText, ReadsTypedNumbers)
{
    struct Case {
        const char *text;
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
    EXPECT_EQ(fixed(142.3, 3), "142.300");
    EXPECT_EQ(fixed(-3.456, 2), "-3.46");
    EXPECT_EQ(fixed(46.5575817, 8), "46.55758170");
    EXPECT_EQ(fixed(0.0, 2), "0.00");
}
