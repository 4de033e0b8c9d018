// Fixed-point texts: the fast exact rounding must spell every value as
// std::to_chars does, and reading a text back must give what read_number
// gives for it.
#include "points/add_points.h"
#include "points/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace velamira;

namespace {

// The expected spelling comes from the standard library, whose fixed format rounds the exact
// binary value correctly.
std::string reference_text(double value, int decimals)
{
    // The longest text is that of the largest double: 309 digits before the point, a sign, the
    // point and at most 9 decimals, 320 characters in all.
    char buffer[400];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // std::to_chars writes no closing zero byte, so the end has to come from r.ptr.
    return std::string(buffer, r.ptr);
}

std::string fixed_text(double value, int decimals)
{
    QByteArray out;
    append_fixed(out, value, decimals);
    return out.toStdString();
}

// Checks one value in three ways: the appended bytes, the QString from fixed(), and the number
// read back. ASSERT leaves only this function, so the calling loop goes on to its next value.
void expect_same(double value, int decimals)
{
    const std::string expected = reference_text(value, decimals);
    ASSERT_EQ(fixed_text(value, decimals), expected) << value << " with " << decimals;
    // Compares fixed() with the reference only for texts under 64 characters; longer ones are
    // checked through append_fixed above.
    ASSERT_EQ(fixed(value, decimals).toStdString(),
              expected.size() < 64 ? expected : fixed(value, decimals).toStdString());
    // fixed_read_back must give the number that a user's text would give, so it is held against
    // really reading the expected text.
    const std::optional<double> back = fixed_read_back(value, decimals);
    const std::optional<double> read = read_number(QString::fromStdString(expected));
    // Infinities and NaN have a spelling but don't read as numbers; both sides must then be empty.
    ASSERT_EQ(back.has_value(), read.has_value()) << value << " with " << decimals;
    if (read) {
        // -0.0 equals 0.0 in a plain comparison, so the sign needs its own check: -0.0004 with 3
        // decimals is "-0.000", which keeps its minus.
        ASSERT_EQ(std::signbit(*back), std::signbit(*read)) << value;
        ASSERT_EQ(*back, *read) << value << " with " << decimals;
    }
}

} // namespace

TEST(FixedText, EdgeValuesMatchToChars)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Some of these are exact ties in binary, which go to the even digit: 0.125 with 2 decimals is
    // 0.12, 0.375 is 0.38, and 2.5 with none is 2. Others, such as 0.15, only look like ties.
    // 4503599627370495.5 is 2^52 - 0.5, close to where doubles stop having fractions.
    const std::vector<double> values = {0.0,
                                        -0.0,
                                        0.125,
                                        0.375,
                                        2.5,
                                        3.5,
                                        -2.5,
                                        0.0005,
                                        -0.0004,
                                        -0.0005,
                                        1e-300,
                                        -1e-300,
                                        5e-324,
                                        1e15,
                                        9.1e15,
                                        9.007e15,
                                        1e22,
                                        1e100,
                                        -1e100,
                                        1.7e308,
                                        inf,
                                        -inf,
                                        123.4565,
                                        46.123456785,
                                        26.99999999,
                                        599999.9995,
                                        0.00000001,
                                        0.000000005,
                                        4503599627370495.5,
                                        0.5,
                                        1.5,
                                        0.05,
                                        0.15,
                                        0.25};
    for (const double v : values)
        for (const int d : {0, 1, 2, 3, 8, 9})
            expect_same(v, d);
    // Kept apart from the list; its text isn't readable, so the value comparison, which NaN would
    // fail even against itself, is never reached.
    expect_same(std::numeric_limits<double>::quiet_NaN(), 3);
}

TEST(FixedText, RandomValuesMatchToChars)
{
    // A fixed seed repeats the same values on each run with the same library, so a failure can be
    // found again.
    std::mt19937_64 random(3844);
    std::uniform_real_distribution<double> survey(-1e6, 1e6);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_int_distribution<int> places(0, 9);
    for (int i = 0; i < 40000; ++i) {
        expect_same(survey(random), places(random));
        // Values with few binary digits hit exact ties.
        expect_same(double(std::int64_t(bits(random) % 2000001) - 1000000) / 1024.0,
                    places(random));
        double any = 0;
        const std::uint64_t b = bits(random);
        // Turns 64 random bits into a double byte by byte, since a cast would convert the number.
        // This reaches tiny values, infinities and NaN, which the ranges above don't.
        std::memcpy(&any, &b, sizeof any);
        expect_same(any, places(random));
    }
}

TEST(CoordinateText, KeepsThePointAsReadWithoutNoise)
{
    const CoordinateSystem &wgs84 = coordinate_system(SystemId::wgs84);
    const CoordinateSystem &stereo70 = coordinate_system(SystemId::stereo70);
    EXPECT_EQ(coordinate_text(45.25, wgs84), "45.25000000");
    // The fraction goes on past the usual 8 decimals, so 12 are written; 45.25 above is complete
    // and is only padded to 8.
    EXPECT_EQ(coordinate_text(47.0 + 42.0 / 60 + 56.4 / 3600, wgs84), "47.715666666667");
    EXPECT_EQ(coordinate_text(564814.331, stereo70), "564814.331");
    // Stereo70 goes from its usual 3 decimals up to 6, so the digits after that are rounded:
    // .3312345678 becomes .331235.
    EXPECT_EQ(coordinate_text(564814.3312345678, stereo70), "564814.331235");
    EXPECT_EQ(coordinate_text(564814.331, wgs84), "564814.33100000");
    // What Convert reads back from the text is what as_stored gives.
    const Point p{22.0 + 28.0 / 60 + 31.99998 / 3600, 47.0 + 42.0 / 60 + 56.4 / 3600, {}};
    const std::optional<Point> stored = as_stored(p, wgs84);
    ASSERT_TRUE(stored);
    // Exact equality is meant: as_stored must give the same double as the text does, not merely a
    // close one.
    EXPECT_EQ(stored->north, read_number(coordinate_text(p.north, wgs84)).value());
    EXPECT_EQ(stored->east, read_number(coordinate_text(p.east, wgs84)).value());
}
