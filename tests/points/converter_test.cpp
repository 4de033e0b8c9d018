// The PROJ conversion of single rows: reference points, axis order, number
// reading and the texts shown and copied.
#include "points/converter.h"
#include "points/number_text.h"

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

// Control points: WGS84 (lat, lon) and Stereo70 (E, N), tolerance 1 cm.
struct ControlPoint {
    double lat, lon, east, north;
};

TEST(Converter, ForwardAndBackThroughControlPoints)
{
    const ControlPoint points[] = {
        {46.5575817, 26.9807908, 651967.563, 563892.256},
    };
    for (const auto &p : points) {
        ProjPoint en;
        ASSERT_TRUE(converter().wgs_to_stereo({p.lon, p.lat}, en, false, nullptr));
        EXPECT_NEAR(en.x, p.east, 0.01);
        EXPECT_NEAR(en.y, p.north, 0.01);
        ProjPoint ll;
        ASSERT_TRUE(converter().stereo_to_wgs({p.east, p.north}, ll, false, nullptr));
        EXPECT_NEAR(ll.x, p.lon, 0.0000002);
        EXPECT_NEAR(ll.y, p.lat, 0.0000002);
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
    const bool ok = converter().wgs_to_stereo({46.5575817, 26.9807908}, swapped, false, &error);
    EXPECT_TRUE(!ok || std::abs(swapped.x - en.x) > 1000);
}

TEST(Converter, ReferenceRowTexts)
{
    for (const char *lat : {"46.5575817", "46,5575817"}) {
        const RowOutcome r = convert(QString::fromLatin1(lat), "26.9807908", Direction::wgs2st);
        ASSERT_EQ(r.kind, RowOutcome::Converted) << r.error.toStdString();
        EXPECT_NEAR(r.record.c1, 651967.563, 0.01);
        EXPECT_NEAR(r.record.c2, 563892.256, 0.01);
        const QString e = fixed(r.record.c1, 3), n = fixed(r.record.c2, 3);
        EXPECT_EQ(result_line(r.record, Direction::wgs2st),
                  QStringLiteral("Stereo70 →  Est(X)=%1  Nord(Y)=%2  Z=0.000").arg(e, n));
        EXPECT_EQ(copy_text(r.record, Direction::wgs2st), QStringLiteral("1 %1 %2 0.000").arg(e, n));
        EXPECT_EQ(r.record.name, "1");
        EXPECT_EQ(r.record.z, 0.0);
        EXPECT_EQ(r.record.desc, "desc");
    }
}

TEST(Converter, ReverseRowTexts)
{
    const RowOutcome r = convert("651967.563", "563892.256", Direction::st2wgs, "P1", "12.5");
    ASSERT_EQ(r.kind, RowOutcome::Converted);
    EXPECT_NEAR(r.record.c1, 46.5575817, 0.0000002); // latitude first
    EXPECT_NEAR(r.record.c2, 26.9807908, 0.0000002);
    const QString lat = fixed(r.record.c1, 8), lon = fixed(r.record.c2, 8);
    EXPECT_EQ(result_line(r.record, Direction::st2wgs),
              QStringLiteral("WGS84 →  Lat=%1  Lon=%2  Z=12.500").arg(lat, lon));
    EXPECT_EQ(copy_text(r.record, Direction::st2wgs),
              QStringLiteral("P1 %1 %2 12.500").arg(lat, lon));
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
    };
    for (const auto &c : cases) {
        const RowOutcome r = convert(QString::fromUtf8(c.a), QString::fromUtf8(c.b),
                                     Direction::wgs2st, "N", "5");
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

TEST(Converter, ActiveProviderLeavesNumbersUnchanged)
{
    Converter with;
    ASSERT_TRUE(create_transforms(with, nullptr));
    with.transdat = std::make_unique<TransDatRO>(TransDatRO{"/x", QStringLiteral("romania.dam")});
    // The provider takes part only when found and chosen.
    EXPECT_TRUE(with.transdat_active(true));
    EXPECT_FALSE(with.transdat_active(false));
    EXPECT_FALSE(converter().transdat_active(true));
    const RowTexts row{"", "46.5575817", "26.9807908", "", "", 0};
    const RowOutcome refined = convert_row(with, row, Direction::wgs2st, true);
    const RowOutcome plain = convert_row(converter(), row, Direction::wgs2st, false);
    EXPECT_EQ(refined.record.c1, plain.record.c1);
    EXPECT_EQ(refined.record.c2, plain.record.c2);
}

TEST(NumberText, ReadsTypedNumbers)
{
    struct Case {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"46.5", 46.5}, {"46,5", 46.5},  {"-3", -3.0},        {"+3", 3.0},
        {"1e3", 1000.0}, {"5.", 5.0},    {".5", 0.5},         {"", std::nullopt},
        {"1,234.5", std::nullopt},       {"abc", std::nullopt}, {"inf", std::nullopt},
        {"+-3", std::nullopt},           {"3 4", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_number(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberText, FixedPointIgnoresLocale)
{
    EXPECT_EQ(fixed(142.3, 3), "142.300");
    EXPECT_EQ(fixed(-3.456, 2), "-3.46");
    EXPECT_EQ(fixed(46.5575817, 8), "46.55758170");
    EXPECT_EQ(fixed(0.0, 2), "0.00");
}
