#include "recognition/latlon.h"

#include "recognition/number_pattern.h"
#include "recognition/patterns.h"
#include "recognition/text_decode.h"
#include "recognition/text_scan.h"

namespace velamira {

namespace {

// One degrees-minutes-seconds value: degrees, separator (° : blank),
// minutes, separator (' ′ : blank), seconds with a point or a comma as
// decimal separator, optional closing marks (" ″ blank), hemisphere letter.
// The repeats are possessive: none of them can give back a character that the
// following piece would accept, and so long runs of blanks cost linear time.
const QRegularExpression &dms_value_re()
{
    static const QRegularExpression re =
        recognition_regex(u"([0-9]{1,3})[°:{WS}]++([0-9]{1,2})['′:{WS}]++([0-9.]++(?:,[0-9]++)?)"
                          u"[\"″{WS}]*+([NSEWnsew])");
    return re;
}

// Two numbers separated by one comma, semicolon or blank, with blanks around
// it; written as two alternatives so that blank runs are not tried twice.
const QRegularExpression &any_pair_re()
{
    static const QRegularExpression re =
        recognition_regex(u"({NUM})(?:[{WS}]*+[,;][{WS}]*+|[{WS}]++)({NUM})");
    return re;
}

// Every degrees-minutes-seconds value ends in a digit or point, maybe closing
// marks, and a hemisphere letter. Counting such letters tells cheaply whether
// the text can hold two values before the pattern is run.
bool may_hold_dms_pair(QStringView line)
{
    int found = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        switch (line[i].unicode()) {
        case u'N':
        case u'S':
        case u'E':
        case u'W':
        case u'n':
        case u's':
        case u'e':
        case u'w': {
            qsizetype j = i - 1;
            while (j >= 0 &&
                   (line[j] == u'"' || line[j] == u'″' || is_blank_char(line[j].unicode())))
                --j;
            if (j >= 0 && ((line[j] >= u'0' && line[j] <= u'9') || line[j] == u'.') && ++found == 2)
                return true;
            break;
        }
        default: break;
        }
    }
    return false;
}

std::optional<LatLon> pair_of(const QRegularExpression &re, QStringView text)
{
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return LatLon{num_value(m.capturedView(1)), num_value(m.capturedView(2))};
}

} // namespace

std::optional<LatLon> _dms_pair(QStringView line)
{
    if (!may_hold_dms_pair(line))
        return std::nullopt;
    const QRegularExpression &re = dms_value_re();
    std::optional<double> lat;
    std::optional<double> lon;
    qsizetype offset = 0;
    for (int k = 0; k < 2; ++k) {
        const QRegularExpressionMatch m = re.match(line, offset);
        if (!m.hasMatch())
            return std::nullopt;
        offset = m.capturedEnd(0);
        // A seconds field that is no number (27..3, a lone point) spoils the
        // pair rather than letting a later value take its place: pairing a
        // latitude with some other longitude would be worse than no point.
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

std::optional<LatLon> parse_latlon(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    // The patterns match nothing on ill-formed UTF-16.
    if (has_unpaired_surrogate(text))
        return parse_latlon(repair_surrogates(text));

    static const QRegularExpression pin = recognition_regex(u"!3d({NUM})!4d({NUM})");
    static const QRegularExpression query =
        recognition_regex(u"(?:q|query|ll|sll|center)=({NUM}),[{WS}]*+({NUM})");
    static const QRegularExpression view = recognition_regex(u"@({NUM}),[{WS}]*+({NUM})");
    static const QRegularExpression place = recognition_regex(u"/place/({NUM}),[{WS}]*+({NUM})");

    if (auto p = pair_of(pin, text))
        return p;
    if (auto p = _dms_pair(text))
        return p;
    if (auto p = pair_of(query, text))
        return p;
    if (auto p = pair_of(view, text))
        return p;
    if (auto p = pair_of(place, text))
        return p;
    if (auto p = pair_of(any_pair_re(), text)) {
        // Romanian longitudes lie in 20..30 and latitudes in 43..49, so a pair
        // in that order was written longitude first.
        if (p->lat >= 20 && p->lat <= 30 && p->lon >= 43 && p->lon <= 49)
            std::swap(p->lat, p->lon);
        return p;
    }
    return std::nullopt;
}

} // namespace velamira
