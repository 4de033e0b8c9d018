#include "points/number_text.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>

namespace velamira {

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

QString fixed(double value, int decimals)
{
    char buffer[64];
    auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return QString::number(value, 'f', decimals);
    return QString::fromLatin1(buffer, int(ptr - buffer));
}

void append_fixed(QByteArray &out, double value, int decimals)
{
    char buffer[400]; // enough for any double in fixed notation
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec == std::errc())
        out.append(buffer, end - buffer);
}

} // namespace velamira
