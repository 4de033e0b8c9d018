// Bulk discovery: one line at a time through every step, then whole texts.
#include "recognition/bulk.h"

#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace velamira {
namespace {

using Mode = BulkMode;
constexpr Mode WGS = Mode::Wgs84;
constexpr Mode ST = Mode::Stereo;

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
constexpr double DMS_LAT = 46.0 + 33 / 60.0 + 27.3 / 3600;
constexpr double DMS_LON = 26.0 + 58 / 60.0 + 50.8 / 3600;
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
    {"12 46.5670 26.9147 142.3", WGS, Expected{"", 12, 46.567, 26.9147, ""}},
    {"90 46.5670 26.9147", WGS, Expected{"", 90, 46.567, 26.9147, ""}},
    {"91 46.5670 26.9147", WGS, Expected{"91", 46.567, 26.9147, NO_Z, ""}},
    {"101.5 46.5670 26.9147", WGS, Expected{"101.5", 46.567, 26.9147, NO_Z, ""}},
    {"-101 46.5 26.9", WGS, Expected{"-101", 46.5, 26.9, NO_Z, ""}},
    {"101 46.5670 26.9147 0", WGS, Expected{"101", 46.567, 26.9147, 0.0, ""}},
    {"100001 564814.331 646876.315", ST, Expected{"", 100001, 564814.331, 646876.315, ""}},
    {"0.00001 564814.331 646876.315", ST, Expected{"1e-05", 564814.331, 646876.315, NO_Z, ""}},
    {"46,5670 26,9147", WGS, Expected{"", 46.567, 26.9147, NO_Z, ""}},
    {"46,5670;26,9147;142,3", WGS, Expected{"", 46.567, 26.9147, 142.3, ""}},
    {"101, 564814.331, 646876.315, 142.3", ST, Expected{"101", 564814.331, 646876.315, 142.3, ""}},
    {"101,564814.331,646876.315,142.3", ST, Expected{"", 101.564814, 331.646876, 315.142, ""}},
    {"P1,646900.123,564900.456,142.300,gard", ST,
     Expected{"P1", 646900.123, 564900.456, 142.3, "gard"}},
    {"P1 46.5 26.9 142.3 stalp nr 5", WGS, Expected{"P1", 46.5, 26.9, 142.3, "stalp nr"}},
    {"P1 46.5 26.9 casa 5", WGS, Expected{"P1", 46.5, 26.9, 5, "casa"}},
    {"P1 101 46.5 26.9", WGS, Expected{"P1", 101, 46.5, 26.9, ""}},
    {"Pct-3 -46.5 -26.9", WGS, Expected{"Pct-3", -46.5, -26.9, NO_Z, ""}},
    {"ș1 46.5 26.9", WGS, Expected{"", 1, 46.5, 26.9, ""}},
    {"P2\t46.5 26.9;;gard vechi; ", WGS, Expected{"P2", 46.5, 26.9, NO_Z, "gard vechi"}},
    {"  P3 46.5 26.9 1 2 3 4  ", WGS, Expected{"P3", 46.5, 26.9, 1, ""}},
    {"; P4 46.5 26.9", WGS, Expected{"", 4, 46.5, 26.9, "P"}}, // empty first token: no name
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
};

void PrintTo(const BulkCase &c, std::ostream *os)
{
    *os << c.line << (c.mode == WGS ? " (wgs84)" : " (stereo)");
}

// Not QString::fromUtf8, which drops a leading byte-order mark.
QString utf8(const char *text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(text));
}

void expect_close(double got, double expected)
{
    EXPECT_NEAR(got, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
}

class ParseBulkLine : public testing::TestWithParam<BulkCase> {};

TEST_P(ParseBulkLine, GivesTheExpectedItem)
{
    const BulkCase &c = GetParam();
    const std::vector<BulkItem> items = parse_bulk(utf8(c.line), c.mode);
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

INSTANTIATE_TEST_SUITE_P(Lines, ParseBulkLine, testing::ValuesIn(CASES));

TEST(ParseBulk, KeepsLineOrderAcrossAllLineBreaks)
{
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
    ASSERT_GT(text.size(), 2 * (256 << 10));
    std::vector<BulkItem> one_by_one;
    for (const QString &line :
         text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r|\\x{2028}"))))
        for (BulkItem &item : parse_bulk(line, Mode::Wgs84))
            one_by_one.push_back(std::move(item));
    const std::vector<BulkItem> whole = parse_bulk(text, Mode::Wgs84);
    ASSERT_EQ(whole.size(), one_by_one.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(whole[i].name, one_by_one[i].name) << i;
        ASSERT_EQ(whole[i].a, one_by_one[i].a) << i;
        ASSERT_EQ(whole[i].z, one_by_one[i].z) << i;
        ASSERT_EQ(whole[i].desc, one_by_one[i].desc) << i;
    }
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
