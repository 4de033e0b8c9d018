#include "recognition/point_area.h"

#include <cstdint>

namespace velamira {

bool in_point_area(BulkMode mode, double a, double b, std::optional<double> z)
{
    if (z && !(*z >= -500 && *z <= 5000))
        return false;
    if (mode == BulkMode::Wgs84)
        return a >= 43.5 && a <= 48.5 && b >= 20 && b <= 30.5;
    return a >= 100000 && a <= 900000 && b >= 200000 && b <= 800000;
}

bool may_hold_area_point(QStringView text, BulkMode mode)
{
    // A number's whole part is a whole run of digits (no grouping, no
    // exponent) that does not follow a digit and a point, as a fraction does.
    // Every whole part in the area has the same number of digits once its
    // leading zeros are left out, so only such runs are worth a value.
    const std::uint32_t low = mode == BulkMode::Wgs84 ? 20 : 100000;
    const std::uint32_t high = mode == BulkMode::Wgs84 ? 48 : 900000;
    const qsizetype digits = mode == BulkMode::Wgs84 ? 2 : 6;
    int found = 0;
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    auto digit = [&](qsizetype i) { return char16_t(p[i] - u'0') <= 9; };
    for (qsizetype i = 0; i < n; ++i) {
        if (!digit(i))
            continue;
        const bool fraction = i >= 2 && p[i - 1] == u'.' && digit(i - 2);
        while (i < n && p[i] == u'0')
            ++i;
        const qsizetype start = i;
        while (i < n && digit(i))
            ++i;
        if (fraction || i - start != digits)
            continue;
        std::uint32_t value = 0;
        for (qsizetype k = start; k < i; ++k)
            value = value * 10 + std::uint32_t(p[k] - u'0');
        if (value >= low && value <= high && ++found == 2)
            return true;
    }
    return false;
}

} // namespace velamira
