// Recognition on hostile input must end, in reasonable time, with the same
// answer it gives on short input: binary data, invalid UTF-8, and single lines
// of 50 million characters shaped to provoke regex backtracking.
#include "recognition/bulk.h"
#include "recognition/import_text.h"
#include "recognition/latlon.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace velamira {
namespace {

constexpr qsizetype HUGE_LINE = 50'000'000;

TEST(Robustness, BinaryDataDoesNotHideTheFollowingLines)
{
    std::mt19937 random(42);
    QByteArray bytes(4'000'000, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random());
    bytes += "\nP9 46.5 26.9\n";
    const QString text = decode_import_text(bytes);
    for (BulkMode mode : {BulkMode::Wgs84, BulkMode::Stereo}) {
        const std::vector<BulkItem> items = parse_bulk(text, mode);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().name, u"P9");
    }
    parse_latlon(text); // whatever it finds, it must return
}

struct HugeCase {
    const char *shape;
    QString text;
    std::optional<LatLon> point; // what parse_latlon finds
};

TEST(Robustness, HugeSingleLinesStayLinear)
{
    const QString digits(HUGE_LINE, u'7');
    const QString blanks(HUGE_LINE, u' ');
    const QString commas(HUGE_LINE, u',');
    const HugeCase cases[] = {
        {"digits", digits, std::nullopt},
        {"pair then blanks", QStringLiteral("1 1 1") + blanks + QStringLiteral("x"), LatLon{1, 1}},
        {"blank run inside a pair", QStringLiteral("1") + blanks + QStringLiteral("2"),
         LatLon{1, 2}},
        {"repeated short values", QStringLiteral("1 ").repeated(HUGE_LINE / 2), LatLon{1, 1}},
        {"dms with endless seconds",
         QString::fromUtf8("46°33′") + digits + QString::fromUtf8("″N 26°58′50.8″E"),
         LatLon{INFINITY, 26.0 + 58 / 60.0 + 50.8 / 3600}},
        {"dms with blanks before the letter",
         QStringLiteral("1 1 1") + blanks + QStringLiteral("N 2 2 2") + blanks +
             QStringLiteral("E"),
         LatLon{1 + 1 / 60.0 + 1 / 3600.0, 2 + 2 / 60.0 + 2 / 3600.0}},
        {"commas after a number", QStringLiteral("46,5") + commas + QStringLiteral("x"),
         LatLon{46, 5}},
        {"pins without values", QStringLiteral("!3d!4d@,=").repeated(HUGE_LINE / 9), std::nullopt},
    };
    for (const HugeCase &c : cases) {
        SCOPED_TRACE(c.shape);
        const std::optional<LatLon> p = parse_latlon(c.text);
        ASSERT_EQ(p.has_value(), c.point.has_value());
        if (p) {
            EXPECT_EQ(p->lat, c.point->lat);
            EXPECT_NEAR(p->lon, c.point->lon, 1e-12);
        }
        // No line longer than the bulk box takes is a line of points.
        const BulkDiscovery found = discover_bulk(c.text, BulkMode::Wgs84);
        EXPECT_TRUE(found.items.empty());
        EXPECT_EQ(found.skipped, 1u);
        // Read as a line of its own, it must still end in time.
        parse_bulk_line(c.text, BulkMode::Stereo);
    }
}

} // namespace
} // namespace velamira
