#include "recognition/number_pattern.h"
#include "recognition/text_scan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace velamira {

namespace {

constexpr int EXACT_DIGITS = 15;
constexpr double POW10[EXACT_DIGITS + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The value of `digits` read as an integer, `fraction` of them after the
// point: exact when there are at most EXACT_DIGITS of them.
double decimal_of(std::uint64_t digits, int fraction, bool negative)
{
    const double value = double(digits) / POW10[fraction];
    return negative ? -value : value;
}

// The value of a text of the form -?[0-9]+([.,][0-9]+)? with at most
// EXACT_DIGITS digits in all, when it is one: the digits as an integer
// divided by a power of ten. Both are exact doubles and the division rounds
// correctly, so this is the value from_chars reads, found without copying
// the text.
std::optional<double> short_decimal(QStringView written)
{
    const qsizetype n = written.size();
    qsizetype i = 0;
    const bool negative = n > 0 && written[0] == u'-';
    if (negative)
        ++i;
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1; // digits after the separator, once one is seen
    for (; i < n; ++i) {
        const char16_t c = written[i].unicode();
        if (is_digit(c)) {
            digits = digits * 10 + (c - u'0');
            ++count;
            if (fraction >= 0)
                ++fraction;
        } else if ((c == u'.' || c == u',') && fraction < 0 && count > 0) {
            fraction = 0;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || count > EXACT_DIGITS || fraction == 0)
        return std::nullopt;
    return decimal_of(digits, fraction < 0 ? 0 : fraction, negative);
}

// Reads an ASCII decimal text (sign, digits, at most one point). `ok` is false
// when the text is not entirely such a number.
double read_ascii_decimal(QStringView written, bool &ok)
{
    if (const std::optional<double> quick = short_decimal(written)) {
        ok = true;
        return *quick;
    }
    std::array<char, 64> small;
    std::string large;
    char *buf = small.data();
    if (written.size() > qsizetype(small.size())) {
        large.resize(written.size());
        buf = large.data();
    }
    bool nonzero_whole = false;
    bool in_fraction = false;
    for (qsizetype i = 0; i < written.size(); ++i) {
        char16_t c = written[i].unicode();
        if (c == u',' || c == u'.') {
            c = u'.';
            in_fraction = true;
        } else if (!in_fraction && c >= u'1' && c <= u'9') {
            nonzero_whole = true;
        }
        buf[i] = c < 0x80 ? char(c) : '?';
    }
    const char *end = buf + written.size();
    const char *digits = buf;
    const bool negative = digits != end && *digits == '-';
    if (negative)
        ++digits; // from_chars takes the minus but we need it for the limits below
    double value = 0;
    const auto [ptr, ec] = std::from_chars(digits, end, value, std::chars_format::fixed);
    ok = ptr == end && digits != end && *digits != '-' && *digits != '+';
    if (ec == std::errc::result_out_of_range)
        value = nonzero_whole ? std::numeric_limits<double>::infinity() : 0.0;
    else if (ec != std::errc())
        ok = false;
    return negative ? -value : value;
}

} // namespace

double num_value(QStringView written)
{
    bool ok = false;
    return read_ascii_decimal(written, ok);
}

std::optional<double> decimal_value(QStringView written)
{
    bool ok = false;
    const double value = read_ascii_decimal(written, ok);
    if (!ok)
        return std::nullopt;
    return value;
}

namespace {

// Joins digits into something that is no coordinate: a second decimal point
// (46.55.75), a date or a time (12/05/2024, 12-05-2024, 14:30).
bool is_joiner(char16_t c)
{
    return c == u'.' || c == u',' || c == u'/' || c == u':' || c == u'-';
}

} // namespace

template <bool VALUE> std::optional<NumSpan> NumberScanner::find(double *value)
{
    const QStringView text = m_text;
    const qsizetype n = text.size();
    qsizetype i = m_pos;
    for (;;) {
        while (i < n) {
            const char16_t c = text[i].unicode();
            if (is_digit(c) || (c == u'-' && i + 1 < n && is_digit(text[i + 1].unicode())))
                break;
            ++i;
        }
        if (i == n) {
            m_pos = n;
            return std::nullopt;
        }
        const qsizetype start = i;
        if (text[i] == u'-')
            ++i;
        // With VALUE, the digits are gathered as they are passed.
        std::uint64_t digits = 0;
        auto skip_digits = [&] {
            const qsizetype from = i;
            while (i < n && is_digit(text[i].unicode())) {
                if constexpr (VALUE)
                    digits = digits * 10 + (text[i].unicode() - u'0');
                ++i;
            }
            return i - from;
        };
        qsizetype count = skip_digits();
        qsizetype fraction = 0;
        if (i + 1 < n && (text[i] == u'.' || text[i] == u',') && is_digit(text[i + 1].unicode())) {
            ++i;
            fraction = skip_digits();
            count += fraction;
        }
        // A number followed by a point, slash, colon or hyphen and more digits
        // is part of a date, a time or a dotted code: the whole run is passed
        // over. A comma then a digit is another number (46.5,26.9).
        const auto joined = [&](qsizetype at) {
            return at + 1 < n && is_digit(text[at + 1].unicode()) && is_joiner(text[at].unicode());
        };
        if (i < n && text[i] != u',' && joined(i)) {
            while (i < n && (is_digit(text[i].unicode()) || joined(i)))
                ++i;
            continue;
        }
        m_pos = i;
        if constexpr (VALUE)
            *value = count <= EXACT_DIGITS ? decimal_of(digits, int(fraction), text[start] == u'-')
                                           : num_value(text.sliced(start, i - start));
        return NumSpan{start, i - start};
    }
}

template std::optional<NumSpan> NumberScanner::find<false>(double *);
template std::optional<NumSpan> NumberScanner::find<true>(double *);

QString number_name(double value)
{
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    std::array<char, 400> buf; // the largest double has 309 integer digits
    std::to_chars_result r;
    if (value == std::trunc(value))
        r = std::to_chars(buf.data(), buf.data() + buf.size(), value + 0.0, // -0 names as 0
                          std::chars_format::fixed, 0);
    else if (std::fabs(value) < 1e-4)
        r = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                          std::chars_format::scientific);
    else
        r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    return QString::fromLatin1(buf.data(), r.ptr - buf.data());
}

} // namespace velamira
