#include "recognition/point_area.h"
#include "recognition/text_scan.h"

#include <cstdint>

namespace velamira {

namespace {

// The whole part of a number in the area: no grouping and no exponent, and
// the same number of digits once its leading zeros are left out, so only
// such runs of digits are worth a value.
struct WholePart {
    std::uint32_t low, high;
    qsizetype digits;
    explicit WholePart(BulkMode mode)
        : low(mode == BulkMode::Wgs84 ? 20 : 100000), high(mode == BulkMode::Wgs84 ? 48 : 900000),
          digits(mode == BulkMode::Wgs84 ? 2 : 6)
    {
    }
    // Whether the digits p[from..to) can be the whole part of a coordinate.
    bool fits(const char16_t *p, qsizetype from, qsizetype to) const
    {
        while (from < to && p[from] == u'0')
            ++from;
        if (to - from != digits)
            return false;
        std::uint32_t value = 0;
        for (qsizetype k = from; k < to; ++k)
            value = value * 10 + std::uint32_t(p[k] - u'0');
        return value >= low && value <= high;
    }
};

} // namespace

bool may_hold_area_fields(QStringView line, char16_t separator, bool quoted, BulkMode mode)
{
    const WholePart whole(mode);
    const char16_t *p = line.utf16();
    const qsizetype n = line.size();
    // What split_fields may strip around a field, and a little more.
    auto blank = [&](qsizetype i) {
        return p[i] != separator && (p[i] == u' ' || p[i] == u'\t' || p[i] < 0x20 || p[i] >= 0x80);
    };
    int found = 0;
    if (!quoted) {
        // A field is what stands between two separators: one number, with a
        // minus and a fraction at most, and blanks.
        for (qsizetype from = 0; from <= n;) {
            qsizetype to = from;
            while (to < n && p[to] != separator)
                ++to;
            const qsizetype next = to + 1;
            while (from < to && blank(from))
                ++from;
            while (to > from && blank(to - 1))
                --to;
            if (from < to && p[from] == u'-')
                ++from;
            qsizetype i = from;
            while (i < to && is_digit(p[i]))
                ++i;
            const qsizetype whole_end = i;
            if (i + 1 < to && (p[i] == u'.' || p[i] == u',') && is_digit(p[i + 1])) {
                i += 2;
                while (i < to && is_digit(p[i]))
                    ++i;
            }
            if (i == to && whole_end > from && whole.fits(p, from, whole_end) && ++found == 2)
                return true;
            from = next;
        }
        return false;
    }
    // A quoted field ends at its closing quote, which may stand anywhere
    // before the separator: every run of digits is looked at, one that
    // stands between blanks and a separator or a quote, with a minus or a
    // fraction at most.
    auto edge = [&](qsizetype i) { return i < 0 || i >= n || p[i] == separator || p[i] == u'"'; };
    auto field_starts_before = [&](qsizetype i) {
        if (i >= 0 && p[i] == u'-')
            --i;
        while (i >= 0 && blank(i))
            --i;
        return edge(i);
    };
    auto field_ends_at = [&](qsizetype i) {
        if (i + 1 < n && p[i] != separator && (p[i] == u'.' || p[i] == u',') &&
            is_digit(p[i + 1])) {
            i += 2;
            while (i < n && is_digit(p[i]))
                ++i;
        }
        while (i < n && blank(i))
            ++i;
        return edge(i);
    };
    for (qsizetype i = 0; i < n; ++i) {
        if (!is_digit(p[i]))
            continue;
        const qsizetype start = i;
        while (i < n && is_digit(p[i]))
            ++i;
        if (whole.fits(p, start, i) && field_starts_before(start - 1) && field_ends_at(i) &&
            ++found == 2)
            return true;
    }
    return false;
}

} // namespace velamira
