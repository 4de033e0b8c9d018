#include "points/number_text.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>

namespace velamira {

namespace {

constexpr int MAX_FAST_DECIMALS = 12;
constexpr double POW10[MAX_FAST_DECIMALS + 1] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                                                 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
constexpr std::uint64_t POW10_INT[MAX_FAST_DECIMALS + 1] = {
    1,        10,        100,        1000,        10000,        100000,       1000000,
    10000000, 100000000, 1000000000, 10000000000, 100000000000, 1000000000000};
// 128 bits hold any 53-bit mantissa times 10^12 with room for shifting.
__extension__ typedef unsigned __int128 uint128;
constexpr std::uint64_t EXACT_LIMIT = std::uint64_t(1) << 53;

// |value| * 10^decimals rounded to the nearest integer, ties to even, as the
// fixed-point text rounds it. Computed exactly from the binary value, so it
// is the integer that text spells (without its point). False when the value
// is not finite, the decimals are too many, or the integer reaches 2^53.
bool scaled_integer(double value, int decimals, std::uint64_t &q)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > MAX_FAST_DECIMALS)
        return false;
    int exp = 0;
    const double frac = std::frexp(std::fabs(value), &exp); // |value| = frac * 2^exp
    if (frac == 0) {
        q = 0;
        return true;
    }
    // |value| = m * 2^e with m an integer of 53 bits.
    const std::uint64_t m = std::uint64_t(std::ldexp(frac, 53));
    const int e = exp - 53;
    const uint128 scaled = uint128(m) * POW10_INT[decimals];
    if (e >= 0) {
        if (e > 20 || (scaled << e) >= EXACT_LIMIT)
            return false;
        q = std::uint64_t(scaled << e);
        return true;
    }
    const int shift = -e;
    if (shift >= 127) {
        q = 0; // far below one half of the last decimal
        return true;
    }
    const uint128 one = 1;
    uint128 whole = scaled >> shift;
    const uint128 rest = scaled & ((one << shift) - 1);
    const uint128 half = one << (shift - 1);
    if (rest > half || (rest == half && (whole & 1)))
        ++whole;
    if (whole >= EXACT_LIMIT)
        return false;
    q = std::uint64_t(whole);
    return true;
}

} // namespace

std::optional<double> read_number(const QString &text)
{
    // Numbers are ASCII: copy into a byte buffer, commas made points. Short
    // ones, nearly all, need no allocation.
    const qsizetype n = text.size();
    QVarLengthArray<char, 64> buffer(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f)
            return std::nullopt;
        buffer[i] = c == u',' ? '.' : char(c);
    }
    const char *begin = buffer.constData();
    const char *end = begin + n;
    // from_chars takes neither a leading '+' nor blanks, and neither does the
    // ordinary notation we accept, except for the sign.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && *begin == '-')
            return std::nullopt;
    }
    if (begin == end)
        return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

char *write_fixed(char *out, double value, int decimals)
{
    std::uint64_t q = 0;
    if (!scaled_integer(value, decimals, q)) {
        const auto [end, ec] =
            std::to_chars(out, out + 64, value, std::chars_format::fixed, decimals);
        return ec == std::errc() ? end : nullptr;
    }
    // Digits from the last, two at a time.
    static constexpr char PAIRS[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";
    char digits[24];
    int n = 0;
    while (q >= 100) {
        const std::size_t pair = std::size_t(q % 100) * 2;
        q /= 100;
        digits[n++] = PAIRS[pair + 1];
        digits[n++] = PAIRS[pair];
    }
    if (q >= 10) {
        digits[n++] = PAIRS[q * 2 + 1];
        digits[n++] = PAIRS[q * 2];
    } else {
        digits[n++] = char('0' + q);
    }
    while (n <= decimals)
        digits[n++] = '0';
    char *p = out;
    if (std::signbit(value))
        *p++ = '-';
    for (int i = n - 1; i >= 0; --i) {
        *p++ = digits[i];
        if (i == decimals && decimals > 0)
            *p++ = '.';
    }
    return p;
}

QString fixed(double value, int decimals)
{
    char buffer[64];
    const char *end = write_fixed(buffer, value, decimals);
    if (!end)
        return QString::number(value, 'f', decimals);
    return QString::fromLatin1(buffer, int(end - buffer));
}

void append_fixed(QByteArray &out, double value, int decimals)
{
    char buffer[400]; // enough for any double in fixed notation
    if (const char *end = write_fixed(buffer, value, decimals)) {
        out.append(buffer, end - buffer);
        return;
    }
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec == std::errc())
        out.append(buffer, end - buffer);
}

std::optional<double> fixed_read_back(double value, int decimals)
{
    std::uint64_t q = 0;
    if (scaled_integer(value, decimals, q)) {
        // Both numbers are exact doubles and the quotient is correctly
        // rounded: the double nearest to the text, as from_chars reads it.
        const double magnitude = double(q) / POW10[decimals];
        return std::signbit(value) ? -magnitude : magnitude;
    }
    return read_number(fixed(value, decimals));
}

} // namespace velamira
