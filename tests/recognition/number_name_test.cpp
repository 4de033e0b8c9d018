// Names made from a leading number, and the reading of written numbers.
#include "recognition/number_pattern.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <limits>

namespace velamira {
namespace {

TEST(NumberName, IntegerOrShortestRoundTrip)
{
    // Whole values are written without a point or exponent, even 1e20, and negative zero loses its
    // sign. Other values take the fewest digits that read back as the same double, so 0.1 + 0.2
    // needs seventeen. The exponent form begins between 0.0001 and 1e-05.
    const struct {
        double value;
        const char *name;
    } cases[] = {
        {101, "101"},
        {-101, "-101"},
        {-0.0, "0"},
        {101.5, "101.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {1e-05, "1e-05"},
        {-1.5e-07, "-1.5e-07"},
        {1e20, "100000000000000000000"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(number_name(c.value).toStdString(), c.name) << c.value;
}

TEST(NumValue, CommaIsADecimalPointAndExtremesDoNotFail)
{
    EXPECT_DOUBLE_EQ(num_value(u"46,567"), 46.567);
    EXPECT_DOUBLE_EQ(num_value(u"-26.9147"), -26.9147);
    // 400 nines exceed the largest double, about 1.8e308, and give infinity; the next value,
    // 1e-401, is below the smallest one and gives zero.
    EXPECT_EQ(num_value(QString(400, u'9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(num_value(QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1")), 0.0);
}

TEST(DecimalValue, OnlyWellFormedSeconds)
{
    // Digits on one side of the separator are enough, but a second separator of either kind spoils
    // the value.
    EXPECT_EQ(decimal_value(u"27.3"), 27.3);
    EXPECT_EQ(decimal_value(u"05,0"), 5.0);
    EXPECT_EQ(decimal_value(u"5."), 5.0);
    EXPECT_EQ(decimal_value(u".5"), 0.5);
    for (const char16_t *bad : {u"27..3", u".", u"..", u"1.2.3", u"", u"1.2,3"})
        EXPECT_FALSE(decimal_value(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(FindNumbers, LeftmostNonOverlapping)
{
    // The comma in "-1.5,2" parts two numbers, "--5" keeps one sign, and "6.x" gives 6 without its
    // point.
    const QString text = QStringLiteral("a-1.5,2 3,,4 --5 6.x 7.8.9");
    NumberScanner scan(text);
    QStringList found;
    while (const std::optional<NumSpan> s = scan.next())
        found << text.mid(s->start, s->length);
    // 7.8.9 has two decimal points: no number.
    EXPECT_EQ(found.join(u'|').toStdString(), "-1.5|2|3|4|-5|6");
}

// Dates, times and dotted codes are no numbers; a comma then digits is the
// next number.
TEST(FindNumbers, RunsJoinedByPointsSlashesColonsOrHyphensAreNone)
{
    // "46.5,26.9" gives two numbers while "1,234.5" gives none. The hyphen before 7 is a sign, and
    // the one after 8 joins nothing, so 8 still counts.
    const QString text =
        QStringLiteral("46.55.75 12/05/2024 14:30 2024-05-12 1,234.5 46.5,26.9 -7 8-");
    NumberScanner scan(text);
    QStringList found;
    while (const std::optional<NumSpan> s = scan.next())
        found << text.mid(s->start, s->length);
    EXPECT_EQ(found.join(u'|').toStdString(), "46.5|26.9|-7|8");
}

} // namespace
} // namespace velamira
