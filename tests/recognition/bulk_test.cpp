// Bulk discovery: one line at a time through every step, then whole texts.
#include "recognition/bulk.h"
#include "recognition/skipped_lines.h"

#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace velamira {
namespace {

using Mode = BulkMode;
// Short names for the table below. The mode also decides what a and b mean: latitude and longitude
// in WGS, easting and northing in ST, so N=633518.929 E=462240.167 is expected as a 462240.167, b
// 633518.929.
constexpr Mode WGS = Mode::Wgs84;
constexpr Mode ST = Mode::Stereo;

// The strings are UTF-8, to match toStdString in the test. An empty z means that no height was
// read, which is not the same as 0: a line ending in a height of 0 must give 0.0.
struct Expected {
    const char *name;
    double a;
    double b;
    std::optional<double> z;
    const char *desc;
};

struct BulkCase {
    const char *line; // UTF-8
    Mode mode;
    std::optional<Expected> item; // nothing: the line gives no point
};

const std::optional<double> NO_Z;
// The divisors are written as 60.0 because 33 / 60 in whole numbers would be 0. The sum is 46 +
// 0.55 + 0.0075833 = 46.5575833, and the longitude below comes to 26.9807778.
constexpr double DMS_LAT = 46.0 + 33 / 60.0 + 27.3 / 3600;
constexpr double DMS_LON = 26.0 + 58 / 60.0 + 50.8 / 3600;
// The link holds two pairs: the map's centre after the @ and the place after !3d and !4d. They
// differ, 46.5600 against 46.5575817, so the expected item shows that the place wins.
const char *const MAPS_LINK =
    "https://www.google.com/maps/place/Suceava/@46.5600,26.9800,17z/"
    "data=!3m1!4b1!4m6!3m5!1s0x4734c9:0x7d3!8m2!3d46.5575817!4d26.9807908!16s";

const BulkCase CASES[] = {
    // names, separators, heights and descriptions
    {"101 46.5670 26.9147 142.3 descriere", WGS,
     Expected{"101", 46.567, 26.9147, 142.3, "descriere"}},
    {"101 564814.331 646876.315 142.3 descriere", ST,
     Expected{"101", 564814.331, 646876.315, 142.3, "descriere"}},
    {"P12, 564814.331; 646876.315", ST, Expected{"P12", 564814.331, 646876.315, NO_Z, ""}},
    {"P7 26.9147 46.5670", WGS, Expected{"P7", 46.567, 26.9147, NO_Z, ""}},
    {"101 26.9147 46.5670 142.3", WGS, Expected{"101", 46.567, 26.9147, 142.3, ""}},
    {"26.9147 46.5670 142.3", WGS, Expected{"", 46.567, 26.9147, 142.3, ""}},
    // A leading number that would leave no point in Romania is the name.
    {"12 46.5670 26.9147 142.3", WGS, Expected{"12", 46.567, 26.9147, 142.3, ""}},
    {"90 46.5670 26.9147", WGS, Expected{"90", 46.567, 26.9147, NO_Z, ""}},
    {"91 46.5670 26.9147", WGS, Expected{"91", 46.567, 26.9147, NO_Z, ""}},
    {"101.5 46.5670 26.9147", WGS, Expected{"101.5", 46.567, 26.9147, NO_Z, ""}},
    {"-101 46.5 26.9", WGS, Expected{"-101", 46.5, 26.9, NO_Z, ""}},
    {"101 46.5670 26.9147 0", WGS, Expected{"101", 46.567, 26.9147, 0.0, ""}},
    // A height of 646 km is no height.
    {"100001 564814.331 646876.315", ST, Expected{"100001", 564814.331, 646876.315, NO_Z, ""}},
    {"0.00001 564814.331 646876.315", ST, Expected{"1e-05", 564814.331, 646876.315, NO_Z, ""}},
    {"46,5670 26,9147", WGS, Expected{"", 46.567, 26.9147, NO_Z, ""}},
    {"46,5670;26,9147;142,3", WGS, Expected{"", 46.567, 26.9147, 142.3, ""}},
    {"101, 564814.331, 646876.315, 142.3", ST, Expected{"101", 564814.331, 646876.315, 142.3, ""}},
    {"101,564814.331,646876.315,142.3", ST, Expected{"101", 564814.331, 646876.315, 142.3, ""}},
    {"P1,646900.123,564900.456,142.300,gard", ST,
     Expected{"P1", 646900.123, 564900.456, 142.3, "gard"}},
    {"P1 46.5 26.9 142.3 stalp nr 5", WGS, Expected{"P1", 46.5, 26.9, 142.3, "stalp nr"}},
    {"P1 46.5 26.9 casa 5", WGS, Expected{"P1", 46.5, 26.9, 5, "casa"}},
    {"P1 101 46.5 26.9", WGS, Expected{"P1 101", 46.5, 26.9, NO_Z, ""}},
    {"Pct-3 -46.5 -26.9", WGS, Expected{"Pct-3", -46.5, -26.9, NO_Z, ""}},
    {"ș1 46.5 26.9", WGS, Expected{"1", 46.5, 26.9, NO_Z, ""}},
    {"P2\t46.5 26.9;;gard vechi; ", WGS, Expected{"P2", 46.5, 26.9, NO_Z, "gard vechi"}},
    {"  P3 46.5 26.9 1 2 3 4  ", WGS, Expected{"P3", 46.5, 26.9, 1, ""}},
    {"; P4 46.5 26.9", WGS, Expected{"4", 46.5, 26.9, NO_Z, "P"}}, // empty first token: no name
    // degrees, minutes, seconds (WGS84 only): no name, height or description
    {"P5 46°33′27.3″N 26°58′50.8″E 120 casa", WGS, Expected{"", DMS_LAT, DMS_LON, NO_Z, ""}},
    {"P6 47°39'05,0\"N 26°15'18,8\"E", WGS,
     Expected{"", 47.0 + 39 / 60.0 + 5.0 / 3600, 26.0 + 15 / 60.0 + 18.8 / 3600, NO_Z, ""}},
    {"47 39 05,0 N 26 15 18,8 E", WGS,
     Expected{"", 47.0 + 39 / 60.0 + 5.0 / 3600, 26.0 + 15 / 60.0 + 18.8 / 3600, NO_Z, ""}},
    // an unreadable seconds field: the line is read as plain numbers
    {"46°33′27..3″N 26°58′50.8″E", WGS, Expected{"46°33′27..3″N", 26, 58, 50.8, "°′″E"}},
    // links (WGS84 only)
    {MAPS_LINK, WGS, Expected{"", 46.5575817, 26.9807908, NO_Z, ""}},
    {"https://maps.google.com/?q=46.5575817,26.9807908", WGS,
     Expected{"", 46.5575817, 26.9807908, NO_Z, ""}},
    {"https://maps.google.com/maps?hl=ro&ll=26.98,46.55", WGS,
     Expected{"", 26.98, 46.55, NO_Z, ""}}, // no swap
    {"https://www.google.com/maps/@46.5600,26.9800,17z", WGS, Expected{"", 46.56, 26.98, NO_Z, ""}},
    {"https://maps.google.com/?q=46.5575817,26.9807908", ST, std::nullopt},
    {"https://www.google.com/maps/place/Suceava/@46.5600,26.9800,17z", ST,
     Expected{"https://www.google.com/maps/place/Suceava/@46.5600", 26.98, 17, NO_Z, "z"}},
    // lines that give nothing
    {"P1 46.5670", WGS, std::nullopt},
    {"", WGS, std::nullopt},
    {" \t\u00a0", WGS, std::nullopt},
    {"# comentariu 46.5 26.9", WGS, std::nullopt},
    {"   # 46.5 26.9", ST, std::nullopt},
    {"46.5670N 26.9147E", WGS, std::nullopt},
    {"https://maps.google.com/?q=46.5575817, 26.9807908", WGS, std::nullopt},
    {"https://maps.google.com/?center=46.5575817,26.9807908", WGS, std::nullopt},
    {"https://www.google.com/maps/place/46.5575817,26.9807908", WGS, std::nullopt},
    // a byte-order mark is an ordinary character
    // a byte-order mark left in the text is trimmed like white space
    {"\ufeffP1 46.5 26.9", WGS, Expected{"P1", 46.5, 26.9, NO_Z, ""}},
    {"\ufeff# 46.5 26.9", WGS, std::nullopt},
    {" \ufeff \ufeff# 46.5 26.9", ST, std::nullopt},
    {"P1 46.5 26.9 casa\ufeff", WGS, Expected{"P1", 46.5, 26.9, NO_Z, "casa"}},

    // a leading number read as a name or a coordinate: the point in Romania
    {"2 45.25000000 22.95000000 101.5", WGS, Expected{"2", 45.25, 22.95, 101.5, ""}},
    {"3 651966.605 563892.310 0.000", ST, Expected{"3", 651966.605, 563892.31, 0, ""}},
    {"P 1 651966.605 563892.310 0.000", ST, Expected{"P 1", 651966.605, 563892.31, 0, ""}},
    // columns: the program's CSV, Excel's with decimal commas, tabs
    {"3,651966.605,563892.310,0.000,", ST, Expected{"3", 651966.605, 563892.31, 0, ""}},
    {"105,45.6427,25.5887,600", WGS, Expected{"105", 45.6427, 25.5887, 600, ""}},
    {"105,25.5887,45.6427,600", WGS, Expected{"105", 45.6427, 25.5887, 600, ""}},
    // point 25 at 46.6012, 26.9501, or longitude 25 with a height of 26.95 m:
    // both lie in Romania, 150 km apart, so the line gives no point
    {"25 46.6012 26.9501", WGS, std::nullopt},
    {"25;46,6012;26,9501", WGS, std::nullopt},
    {"25 46.6012 26.9501 120", WGS, Expected{"25", 46.6012, 26.9501, 120, ""}},
    {"P25 46.6012 26.9501", WGS, Expected{"P25", 46.6012, 26.9501, NO_Z, ""}},
    {"25.5 46.6012 120", WGS, Expected{"", 46.6012, 25.5, 120, ""}},
    {"\"P 1, gard\",651966.605,563892.310,,\"stalp \"\"nou\"\", 2\"", ST,
     Expected{"P 1, gard", 651966.605, 563892.31, NO_Z, "stalp \"nou\", 2"}},
    {"3;651966,605;563892,310;0,000;", ST, Expected{"3", 651966.605, 563892.31, 0, ""}},
    {"P9;45,6427;25,5887;;borna 12", WGS, Expected{"P9", 45.6427, 25.5887, NO_Z, "borna 12"}},
    {"7\t651966.605\t563892.310\t12.5", ST, Expected{"7", 651966.605, 563892.31, 12.5, ""}},
    {"46,5575817, 26,9807908", WGS, Expected{"", 46.5575817, 26.9807908, NO_Z, ""}},
    // labelled axes, in either order; X is the northing
    {"P8 N=633518.929 E=462240.167", ST, Expected{"P8", 462240.167, 633518.929, NO_Z, ""}},
    {"P8 E=462240.167 N=633518.929 101.5", ST, Expected{"P8", 462240.167, 633518.929, 101.5, ""}},
    {"X=633518.929 Y=462240.167", ST, Expected{"", 462240.167, 633518.929, NO_Z, ""}},
    {"Nord 633518.929 Est 462240.167", ST, Expected{"", 462240.167, 633518.929, NO_Z, ""}},
    {"12 x: 633518.929, y: 462240.167, z: 98.2", ST,
     Expected{"12", 462240.167, 633518.929, 98.2, ""}},
    {"Lon=26.9807908 Lat=46.5575817", WGS, Expected{"", 46.5575817, 26.9807908, NO_Z, ""}},
    {"N 46.5575817 E 26.9807908", WGS, Expected{"", 46.5575817, 26.9807908, NO_Z, ""}},
    // text that is no point
    {"46.55.75 26.98.07", WGS, std::nullopt},
    {"12/05/2024 14:30", WGS, std::nullopt},
    {"12/05/2024 14:30", ST, std::nullopt},
    {"2024-05-12 14:30:05", WGS, std::nullopt},
    {"P1 46.5 26.9 142.3 vizat 12.05.2024", WGS,
     Expected{"P1", 46.5, 26.9, 142.3, "vizat 12.05.2024"}},
    // hemisphere letters before degrees-minutes-seconds
    {"N 46 33 27.3 E 26 58 50.8", WGS, Expected{"", DMS_LAT, DMS_LON, NO_Z, ""}},
    {"E26°58′50.8″ N46°33′27.3″", WGS, Expected{"", DMS_LAT, DMS_LON, NO_Z, ""}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BulkCase. Failure messages then show the line itself and its mode instead of the raw bytes of
// the struct.
void PrintTo(const BulkCase &c, std::ostream *os)
{
    *os << c.line << (c.mode == WGS ? " (wgs84)" : " (stereo)");
}

// Not QString::fromUtf8, which drops a leading byte-order mark.
QString utf8(const char *text)
{
    // ConvertInitialBom keeps a leading mark as the character U+FEFF, which has to reach the
    // parser in the cases that start with one. A decoder keeps state between calls, so each text
    // gets its own.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(text));
}

void expect_close(double got, double expected)
{
    // The tolerance grows with the value but never falls below 1e-9: about 0.00065 for a
    // coordinate of 651966.605, and about 0.00000005 for 46.567.
    EXPECT_NEAR(got, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
}

class ParseBulkLine : public testing::TestWithParam<BulkCase> {};

TEST_P(ParseBulkLine, GivesTheExpectedItem)
{
    const BulkCase &c = GetParam();
    const std::vector<BulkItem> items = parse_bulk(utf8(c.line), c.mode);
    // A fatal check, because items.front() below needs an element. It also catches a line that
    // gives two points.
    ASSERT_EQ(items.size(), c.item ? 1u : 0u);
    if (!c.item)
        return;
    const BulkItem &got = items.front();
    EXPECT_EQ(got.name.toStdString(), c.item->name);
    expect_close(got.a, c.item->a);
    expect_close(got.b, c.item->b);
    ASSERT_EQ(got.z.has_value(), c.item->z.has_value());
    if (got.z)
        expect_close(*got.z, *c.item->z);
    EXPECT_EQ(got.desc.toStdString(), c.item->desc);
}

// Makes one test for each entry of CASES, numbered by its place in the table. An entry put in the
// middle moves the numbers of those after it, so go by the printed line when looking for a failed
// case.
INSTANTIATE_TEST_SUITE_P(Lines, ParseBulkLine, testing::ValuesIn(CASES));

TEST(ParseBulk, KeepsLineOrderAcrossAllLineBreaks)
{
    // The breaks are \r\n, an empty line, a lone \r, \n and U+2028, and the last line has none.
    // The first line holds a good point but is a comment, and nimic has no numbers, so P1 to P4
    // remain.
    const QString text = utf8("# ex WGS84:  101 46.5670 26.9147 142.3 descriere\r\n"
                              "P1 46.5 26.9\r\n\r\n"
                              "P2 47 27\r"
                              "nimic\n"
                              "P3 45 25\u2028"
                              "P4 44 24");
    const std::vector<BulkItem> items = parse_bulk(text, BulkMode::Wgs84);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].name, u"P1");
    EXPECT_EQ(items[1].name, u"P2");
    EXPECT_EQ(items[2].name, u"P3");
    EXPECT_EQ(items[3].name, u"P4");
    EXPECT_DOUBLE_EQ(items[3].a, 44);
}

// A long text is read in pieces on several threads: the items must be those
// of its lines read one by one, in order, whatever the line breaks.
TEST(ParseBulk, ALongTextGivesTheItemsOfItsLinesInOrder)
{
    const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
                              QString(QChar(0x2028))};
    QString text;
    for (int i = 0; i < 120'000; ++i) {
        text += i % 11 == 0
                    ? QStringLiteral("# %1").arg(i)
                    : QStringLiteral("P%1 46.%2 26.%2 %3 d%1").arg(i).arg(i % 9973).arg(i % 400);
        text += breaks[i % std::size(breaks)];
    }
    // Keeps the text longer than 524288 characters (256 << 10 is 262144). On a short text both
    // sides might be read the same way, and the comparison would show nothing about the pieces.
    ASSERT_GT(text.size(), 2 * (256 << 10));
    std::vector<BulkItem> one_by_one;
    // \r\n stands first in the pattern so that it is taken as one break, before the single \n and
    // \r are tried.
    for (const QString &line :
         text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r|\\x{2028}"))))
        for (BulkItem &item : parse_bulk(line, Mode::Wgs84))
            one_by_one.push_back(std::move(item));
    const std::vector<BulkItem> whole = parse_bulk(text, Mode::Wgs84);
    ASSERT_EQ(whole.size(), one_by_one.size());
    // ASSERT stops at the first difference: if the items were out of step from some point on, the
    // ones after it would differ too and flood the output.
    for (std::size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(whole[i].name, one_by_one[i].name) << i;
        ASSERT_EQ(whole[i].a, one_by_one[i].a) << i;
        ASSERT_EQ(whole[i].z, one_by_one[i].z) << i;
        ASSERT_EQ(whole[i].desc, one_by_one[i].desc) << i;
    }
}

// Lines that give no point are told by number, except blank lines, comments
// and a header; the header names the columns of the lines after it.
TEST(DiscoverBulk, HeaderColumnsAndSkippedLines)
{
    // Nord_X comes before Est_Y, so the header turns the pair round: a is read from the third
    // column and b from the second. The decimal commas are no separators here, because the columns
    // are split at semicolons.
    const QString text = utf8("Pct;Nord_X;Est_Y;Cota;Cod\n"
                              "P1;633518,929;462240,167;101,5;gard\n"
                              "\n"
                              "# verificat\n"
                              "12/05/2024 14:30\n"
                              "P2;633520,000;462250,000;;\n"
                              "46.55.75 26.98.07\n"
                              "ridicare GNSS\n");
    const BulkDiscovery found = discover_bulk(text, ST);
    ASSERT_EQ(found.items.size(), 2u);
    EXPECT_EQ(found.items[0].name, u"P1");
    expect_close(found.items[0].a, 462240.167);
    expect_close(found.items[0].b, 633518.929);
    expect_close(found.items[0].z.value_or(0), 101.5);
    EXPECT_EQ(found.items[0].desc, u"gard");
    EXPECT_EQ(found.items[1].name, u"P2");
    EXPECT_FALSE(found.items[1].z);
    EXPECT_EQ(found.skipped, 3u);
    EXPECT_EQ(found.skipped_lines, (std::vector<qint64>{5, 7, 8}));
}

TEST(DiscoverBulk, HeadersInAnyOrderAndLanguage)
{
    struct Case {
        const char *text;
        Mode mode;
        const char *name;
        double a, b;
        std::optional<double> z;
    };
    // Each text is a header and one line of data. The header decides the roles whatever the order:
    // under Pct X Y Z, X is the northing and lands in b, and under Longitude, Latitude, Name the
    // 105 at the end is the name. In the last case a doubled quote inside a quoted field stands
    // for one, so the name is P"1.
    const Case cases[] = {
        {"Nume,Est_X,Nord_Y,Z,Descriere\r\n3,651966.605,563892.310,0.000,\r\n", ST, "3", 651966.605,
         563892.31, 0.0},
        {"Nume,Lat,Lon,Z,Descriere\n105,45.6427,25.5887,600,\n", WGS, "105", 45.6427, 25.5887,
         600.0},
        {"Longitude\tLatitude\tName\n25.5887\t45.6427\t105\n", WGS, "105", 45.6427, 25.5887, NO_Z},
        {"Pct X Y Z\n8 633518.929 462240.167 100\n", ST, "8", 462240.167, 633518.929, 100.0},
        {"Northing;Easting;Point;Height\n633518,929;462240,167;A7;3\n", ST, "A7", 462240.167,
         633518.929, 3.0},
        // Quoted fields with doubled quotes, more than one on the line.
        {"Nume;Est;Nord;Z;Descriere\n\"P\"\"1\";\"651966,605\";\"563892,310\";\"2\";\"a \"\"b\"\" "
         "c\"\n",
         ST, "P\"1", 651966.605, 563892.31, 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const BulkDiscovery found = discover_bulk(utf8(c.text), c.mode);
        ASSERT_EQ(found.items.size(), 1u);
        EXPECT_EQ(found.skipped, 0u);
        EXPECT_EQ(found.items[0].name.toStdString(), c.name);
        expect_close(found.items[0].a, c.a);
        expect_close(found.items[0].b, c.b);
        // Not fatal, so the remaining cases are still checked; that is why both heights are tested
        // for before they are read.
        EXPECT_EQ(found.items[0].z.has_value(), c.z.has_value());
        if (c.z && found.items[0].z)
            expect_close(*found.items[0].z, *c.z);
    }
}

TEST(DiscoverBulk, AmbiguousLinesAreSkippedAndNamed)
{
    const BulkDiscovery found =
        discover_bulk(utf8("P1 46.5 26.9\n25 46.6012 26.9501\nceva\n28 46.5 27.1\n"), WGS);
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_EQ(found.skipped_lines, (std::vector<qint64>{2, 3, 4}));
    EXPECT_EQ(found.ambiguous_lines, (std::vector<qint64>{2, 4}));
    EXPECT_EQ(skipped_lines_text(found.skipped, found.skipped_lines, found.ambiguous,
                                 found.ambiguous_lines)
                  .toStdString(),
              "3 linii sărite (liniile 2, 3, 4), dintre care 2 ambigue (liniile 2, 4): numărul "
              "de la început poate fi numărul punctului sau prima coordonată; scrie numărul cu "
              "o literă (P25) sau adaugă cota");
}

TEST(DiscoverBulk, ALineTooLongForTheBoxIsSkipped)
{
    // Without the long description P2 would be a good point, so its length is the reason for the
    // skip. The line is dropped whole, not cut short, and P3 after it is still read.
    const QString text = QStringLiteral("P1 46.5 26.9\nP2 46.6 26.8 ") + QString(20000, u'x') +
                         QStringLiteral("\nP3 46.7 26.7");
    const BulkDiscovery found = discover_bulk(text, WGS);
    ASSERT_EQ(found.items.size(), 2u);
    EXPECT_EQ(found.items[1].name, u"P3");
    EXPECT_EQ(found.skipped_lines, (std::vector<qint64>{2}));
}

TEST(ParseBulk, ModeNames)
{
    EXPECT_EQ(bulk_mode_from_name(u"wgs84"), BulkMode::Wgs84);
    EXPECT_EQ(bulk_mode_from_name(u"stereo"), BulkMode::Stereo);
    EXPECT_FALSE(bulk_mode_from_name(u"WGS84"));
    EXPECT_FALSE(bulk_mode_from_name(u""));
}

struct RangeCase {
    double a;
    double b;
    bool wgs;
    bool stereo;
};

TEST(RangeTests, BoundsAreInclusive)
{
    // WGS takes a up to 90 and b up to 180, Stereo takes both from 100000 to 1000000, and the
    // cases with two negative values pass like the positive ones. The limits themselves pass,
    // while values just past them, such as 90.0001 or 99999.999, fail.
    const RangeCase cases[] = {
        {90, 180, true, false},
        {-90, -180, true, false},
        {90.0001, 0, false, false},
        {0, -180.0001, false, false},
        {100000, 1000000, false, true},
        {-100000, -1000000, false, true},
        {99999.999, 500000, false, false},
        {500000, 1000000.001, false, false},
    };
    for (const RangeCase &c : cases) {
        EXPECT_EQ(_looks_wgs(c.a, c.b), c.wgs) << c.a << ' ' << c.b;
        EXPECT_EQ(_looks_stereo(c.a, c.b), c.stereo) << c.a << ' ' << c.b;
    }
}

} // namespace
} // namespace velamira
