// The degrees-minutes-seconds search reads values by hand; it must find what
// the regular expression it stands for finds, on written forms and on random
// texts made of the characters that matter to it.
#include "recognition/latlon.h"
#include "recognition/number_pattern.h"
#include "recognition/patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace velamira;

namespace {

// The search as a regular expression, with the same reading of the values.
std::optional<LatLon> dms_pair_by_regex(QStringView line)
{
    static const QRegularExpression re =
        recognition_regex(u"([0-9]{1,3})[°:{WS}]++([0-9]{1,2})['′:{WS}]++([0-9.]++(?:,[0-9]++)?)"
                          u"[\"″{WS}]*+([NSEWnsew])");
    std::optional<double> lat;
    std::optional<double> lon;
    qsizetype offset = 0;
    for (int k = 0; k < 2; ++k) {
        const QRegularExpressionMatch m = re.match(line, offset);
        if (!m.hasMatch())
            return std::nullopt;
        offset = m.capturedEnd(0);
        const std::optional<double> seconds = decimal_value(m.capturedView(3));
        if (!seconds)
            return std::nullopt;
        double value =
            num_value(m.capturedView(1)) + num_value(m.capturedView(2)) / 60.0 + *seconds / 3600.0;
        const char16_t hemisphere = m.capturedView(4)[0].toUpper().unicode();
        if (hemisphere == u'S' || hemisphere == u'W')
            value = -value;
        if (hemisphere == u'N' || hemisphere == u'S')
            lat = value;
        else
            lon = value;
    }
    if (!lat || !lon)
        return std::nullopt;
    return LatLon{*lat, *lon};
}

// Whether a hemisphere letter stands before blanks and a digit: the search
// then also reads values with the letter in front, which the regex does not.
bool may_have_letter_in_front(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!QStringView(u"NSEWnsew").contains(line[i]))
            continue;
        qsizetype j = i + 1;
        while (j < line.size() &&
               (line[j].isSpace() || line[j].unicode() == 0x1c || line[j].unicode() == 0x1d ||
                line[j].unicode() == 0x1e || line[j].unicode() == 0x1f))
            ++j;
        if (j < line.size() && line[j].isDigit())
            return true;
    }
    return false;
}

void expect_same(const QString &line)
{
    if (may_have_letter_in_front(line))
        return;
    const std::optional<LatLon> expected = dms_pair_by_regex(line);
    const std::optional<LatLon> got = _dms_pair(line);
    ASSERT_EQ(got.has_value(), expected.has_value()) << line.toStdString();
    if (got) {
        ASSERT_EQ(got->lat, expected->lat) << line.toStdString();
        ASSERT_EQ(got->lon, expected->lon) << line.toStdString();
    }
}

} // namespace

TEST(DmsSearch, WrittenFormsMatchTheRegex)
{
    const char16_t *lines[] = {
        u"46°33′27.3″N 26°58′50.8″E",
        u"47 39 05,3 N 26 15 18,4 E",
        u"47:39:05.3N 26:15:18.4E",
        u"1234 33 27.3 N 26 15 18 E",
        u"46°33′27..3″N 26°58′50.8″E",
        u"46°33′27,N 26°58′50,5E",
        u"46°333′27″N 26°58′50″E",
        u"46 33 27 N 47 33 27 S",
        u"P1 46°33'27.3\"n 26°58'50.8\"w cota 5",
        u"46\u00a033\u202f27.3\u3000N 26 58 50.8 E",
        u"4633 27 N 26 58 50 E 46 33 27 N",
        u"0 0 0 N 0 0 0 E",
        u"46°°33′′27.3″″N 26::58  50.8\t\tE",
        u"46 33 27.3.4.5 N 26 58 1,2,3 E",
    };
    for (const char16_t *line : lines)
        expect_same(QString::fromUtf16(line));
}

TEST(DmsSearch, RandomTextsMatchTheRegex)
{
    const char16_t alphabet[] = u"0123456789012345.,  ::°′″'\"NSEWnsewx-\t\u00a0\u2009;";
    std::mt19937 random(2032);
    std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - 2);
    std::uniform_int_distribution<int> length(1, 40);
    for (int i = 0; i < 200000; ++i) {
        QString line;
        const int n = length(random);
        for (int k = 0; k < n; ++k)
            line.append(QChar(alphabet[pick(random)]));
        expect_same(line);
    }
}

// Texts built from the pieces of a value, each piece sometimes missing, too
// long or of the wrong kind, so that most texts come close to a pair.
TEST(DmsSearch, NearMissesMatchTheRegex)
{
    std::mt19937 random(3844);
    auto one_of = [&](QStringView choices) {
        return choices[std::uniform_int_distribution<int>(0, int(choices.size()) - 1)(random)];
    };
    auto some = [&](QStringView choices, int most) {
        QString piece;
        // Rarely none: most values then have every piece.
        const int draw = std::uniform_int_distribution<int>(0, 4 * most)(random);
        const int n = draw == 0 ? 0 : (draw - 1) % most + 1;
        for (int k = 0; k < n; ++k)
            piece.append(one_of(choices));
        return piece;
    };
    int pairs = 0;
    for (int i = 0; i < 100000; ++i) {
        QString line = some(u"x1 ", 2);
        for (int v = 0; v < 3; ++v) {
            line += some(u"0123456789", 4) + some(u"°°°: \u00a0x", 2) + some(u"0123456789", 3) +
                    some(u"'′: ,", 2) + some(u"0123456789..", 4) + some(u",1", 2) +
                    some(u"\"″ .", 2) + some(u"NSEWnsewNSEWx", 1) + some(u" ,;", 2);
        }
        expect_same(line);
        pairs += _dms_pair(line).has_value();
    }
    EXPECT_GT(pairs, 500); // the texts do reach the values
}
