// Single-point recognition: every accepted form, their order, and texts
// without a point.
#include "recognition/latlon.h"

#include <QString>
#include <gtest/gtest.h>

#include <optional>

namespace velamira {
namespace {

struct LatLonCase {
    const char *text; // UTF-8
    std::optional<LatLon> expected;
};

constexpr LatLon SUCEAVA{46.5575817, 26.9807908};
// 46°33′27.3″ and 26°58′50.8″
constexpr LatLon SUCEAVA_DMS{46.0 + 33 / 60.0 + 27.3 / 3600, 26.0 + 58 / 60.0 + 50.8 / 3600};
// 47°39′05.0″ and 26°15′18.8″
constexpr LatLon RADAUTI_DMS{47.0 + 39 / 60.0 + 5.0 / 3600, 26.0 + 15 / 60.0 + 18.8 / 3600};
const char *const MAPS_LINK =
    "https://www.google.com/maps/place/Suceava/@46.5600,26.9800,17z/"
    "data=!3m1!4b1!4m6!3m5!1s0x4734c9:0x7d3!8m2!3d46.5575817!4d26.9807908!16s";

const LatLonCase CASES[] = {
    // plain pairs, latitude first or Romania's longitude first, comma decimals
    {"46.5575817, 26.9807908", SUCEAVA},
    {"26.9807908, 46.5575817", SUCEAVA},
    {"26.9807908 46.5575817", SUCEAVA},
    {"46,5575817, 26,9807908", SUCEAVA},
    {"46,5575817;26,9807908", SUCEAVA},
    {"46.5575817,\u00a026.9807908", SUCEAVA}, // no-break space from a web page
    {"  46.5575817\n26.9807908  ", SUCEAVA},
    {"101 46.5670 26.9147", LatLon{101, 46.567}}, // no range check
    {"-46.5 -26.9", LatLon{-46.5, -26.9}},
    // degrees, minutes, seconds
    {"46°33′27.3″N 26°58′50.8″E", SUCEAVA_DMS},
    {"46°33'27.3\"N 26°58'50.8\"E", SUCEAVA_DMS},
    {"46 33 27.3 N 26 58 50.8 E", SUCEAVA_DMS},
    {"46:33:27.3N 26:58:50.8E", SUCEAVA_DMS},
    {"26°58′50.8″E 46°33′27.3″N", SUCEAVA_DMS},
    {"46°33′27.3″n, 26°58′50.8″e", SUCEAVA_DMS},
    {"46°33′27.3″S 26°58′50.8″W", LatLon{-SUCEAVA_DMS.lat, -SUCEAVA_DMS.lon}},
    {"46°33′27.3″N 26°58′50.8″E 45°00′00″N", SUCEAVA_DMS}, // a third value is ignored
    // seconds with a decimal comma
    {"47°39'05,0\"N 26°15'18,8\"E", RADAUTI_DMS},
    {"47 39 05,0 N 26 15 18,8 E", RADAUTI_DMS},
    {"47°39′05,0″N, 26°15′18,8″E", RADAUTI_DMS},
    // two values of one kind: no pair, the later forms decide
    {"46°33′27.3″N 26°58′50.8″N", std::nullopt},
    {"46°33′27.3″N 26°58′50.8″N @46.5600,26.9800", LatLon{46.56, 26.98}},
    // a seconds field that is no number spoils the pair, later forms decide
    {"46°33′27..3″N 26°58′50.8″E", std::nullopt},
    {"46°33′27.3″N 26°58′..″E", std::nullopt},
    {"46°33′27..3″N 26°58′50.8″E 46.5575817, 26.9807908", SUCEAVA},
    // links: the pin wins over the view, the view over the place path
    {MAPS_LINK, SUCEAVA},
    {"https://www.google.com/maps/place/Suceava/@46.5600,26.9800,17z", LatLon{46.56, 26.98}},
    {"https://maps.google.com/?q=46.5575817,26.9807908", SUCEAVA},
    {"https://maps.google.com/maps?sll=46.5575817, 26.9807908&z=12", SUCEAVA},
    {"https://maps.google.com/maps?ll=46.5575817,26.9807908", SUCEAVA},
    {"https://maps.google.com/maps?center=46.5575817,26.9807908", SUCEAVA},
    {"xquery=46.5575817,26.9807908", SUCEAVA},
    {"https://www.google.com/maps/place/46.5575817,26.9807908", SUCEAVA},
    {"https://www.google.com/maps/place/45.1,25.1/@46.5600,26.9800,17z", LatLon{46.56, 26.98}},
    // nothing to read
    {"", std::nullopt},
    {"   \n\t", std::nullopt},
    {"46.5", std::nullopt},
    {"abc", std::nullopt},
    {"46.5670N 26.9147E", std::nullopt},
};

void PrintTo(const LatLonCase &c, std::ostream *os)
{
    *os << c.text;
}

class ParseLatLon : public testing::TestWithParam<LatLonCase> {};

TEST_P(ParseLatLon, GivesTheExpectedPoint)
{
    const LatLonCase &c = GetParam();
    const std::optional<LatLon> got = parse_latlon(QString::fromUtf8(c.text));
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        // The point is shown with 8 decimals.
        EXPECT_NEAR(got->lat, c.expected->lat, 5e-9);
        EXPECT_NEAR(got->lon, c.expected->lon, 5e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ParseLatLon, testing::ValuesIn(CASES));

TEST(DmsPair, ReadsTheDmsValuesOnly)
{
    const std::optional<LatLon> p = _dms_pair(u"x 46°33′27.3″N, 26°58′50.8″E y");
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->lat, SUCEAVA_DMS.lat, 1e-12);
    EXPECT_NEAR(p->lon, SUCEAVA_DMS.lon, 1e-12);
    EXPECT_FALSE(_dms_pair(u"46.5575817, 26.9807908"));
    // Letters before the degrees, as some receivers write them.
    const std::optional<LatLon> before = _dms_pair(u"N46°33′27.3″ E26°58′50.8″");
    ASSERT_TRUE(before);
    EXPECT_NEAR(before->lat, SUCEAVA_DMS.lat, 1e-12);
    EXPECT_NEAR(before->lon, SUCEAVA_DMS.lon, 1e-12);
    // Letters after: the first value begins before any letter does.
    const std::optional<LatLon> after = _dms_pair(u"46 33 27.3 N 26 58 50.8 E 12 13 14");
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->lat, SUCEAVA_DMS.lat, 1e-12);
}

} // namespace
} // namespace velamira
