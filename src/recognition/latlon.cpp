#include "recognition/latlon.h"

#include "recognition/number_pattern.h"
#include "recognition/patterns.h"
#include "recognition/text_decode.h"
#include "recognition/text_scan.h"

namespace velamira {

namespace {

// N, S, E or W, in either case.
bool is_hemisphere_letter(char16_t c)
{
    switch (c) {
    case u'N':
    case u'S':
    case u'E':
    case u'W':
    case u'n':
    case u's':
    case u'e':
    case u'w': return true;
    default: return false;
    }
}

// One degrees-minutes-seconds value found in a line: the texts of its
// degrees, minutes and seconds, its hemisphere letter and where it ends.
struct DmsValue {
    QStringView degrees, minutes, seconds;
    char16_t hemisphere;
    qsizetype end;
    qsizetype start = 0; // where the value begins, its letter included
};

// The first value at or after `from`, as the search of this regular
// expression finds it:
//   ([0-9]{1,3})[°:{WS}]++([0-9]{1,2})['′:{WS}]++([0-9.]++(?:,[0-9]++)?)
//   ["″{WS}]*+([NSEWnsew])
// Degrees, separator (° : blank), minutes, separator (' ′ : blank), seconds
// with a point or a comma as decimal separator, optional closing marks (" ″
// blank), hemisphere letter. No piece can give back a character that the next
// one accepts (a digit run followed by a separator must be whole, a comma
// group that fails leaves a comma that nothing after it accepts), so the
// first position where every piece fits, taken greedily, is the match; each
// start costs a few characters, and a search stays linear on long runs of
// blanks or digits.
std::optional<DmsValue> find_dms_value(QStringView line, qsizetype from)
{
    const qsizetype n = line.size();
    auto at = [&](qsizetype i) { return line[i].unicode(); };
    auto run = [&](qsizetype i, auto &&in_class) {
        while (i < n && in_class(at(i)))
            ++i;
        return i;
    };
    auto digit_run = [&](qsizetype i, qsizetype most) {
        const qsizetype begin = i;
        while (i < n && i - begin <= most && is_digit(at(i)))
            ++i;
        return i - begin; // most + 1 when longer than allowed
    };
    const auto first_separator = [](char16_t c) {
        return c == u'°' || c == u':' || is_blank_char(c);
    };
    const auto second_separator = [](char16_t c) {
        return c == u'\'' || c == u'′' || c == u':' || is_blank_char(c);
    };
    const auto closing = [](char16_t c) { return c == u'"' || c == u'″' || is_blank_char(c); };
    for (qsizetype start = from; start < n; ++start) {
        if (!is_digit(at(start)))
            continue;
        const qsizetype degrees = digit_run(start, 3);
        if (degrees > 3)
            continue;
        qsizetype p = start + degrees;
        qsizetype q = run(p, first_separator);
        if (q == p)
            continue;
        const qsizetype minutes_at = q;
        const qsizetype minutes = digit_run(q, 2);
        if (minutes == 0 || minutes > 2)
            continue;
        p = q + minutes;
        q = run(p, second_separator);
        if (q == p)
            continue;
        const qsizetype seconds_at = q;
        p = run(q, [](char16_t c) { return is_digit(c) || c == u'.'; });
        if (p == q)
            continue;
        if (p + 1 < n && at(p) == u',' && is_digit(at(p + 1)))
            p = run(p + 1, is_digit);
        const qsizetype seconds_end = p;
        p = run(p, closing);
        if (p == n)
            continue;
        if (is_hemisphere_letter(at(p)))
            return DmsValue{line.sliced(start, degrees),
                            line.sliced(minutes_at, minutes),
                            line.sliced(seconds_at, seconds_end - seconds_at),
                            at(p),
                            p + 1,
                            start};
    }
    return std::nullopt;
}

// The first value at or after `from` written with its hemisphere letter in
// front (N 46 33 27.3, E26°58'50.8"), as receivers and some inventories
// write it. The letter starts a word; the rest is read as above.
std::optional<DmsValue> find_prefixed_dms_value(QStringView line, qsizetype from)
{
    const qsizetype n = line.size();
    for (qsizetype p = from; p < n; ++p) {
        const char16_t c = line[p].unicode();
        if (!is_hemisphere_letter(c))
            continue;
        if (p > 0 && (line[p - 1].isLetter() || is_digit(line[p - 1].unicode())))
            continue;
        qsizetype q = p + 1;
        while (q < n && is_blank_char(line[q].unicode()))
            ++q;
        if (q == n || !is_digit(line[q].unicode()))
            continue;
        // The value itself, read by the suffix form's pieces with a stand-in
        // letter after it.
        qsizetype end = q;
        while (end < n && !is_hemisphere_letter(line[end].unicode()) && !line[end].isLetter())
            ++end;
        QString value = line.sliced(q, end - q).toString();
        value.append(u'N');
        const std::optional<DmsValue> m = find_dms_value(value, 0);
        if (!m || m->end != value.size())
            continue;
        // Map the pieces back into `line`.
        const qsizetype shift = q;
        auto back = [&](QStringView piece) {
            return line.sliced(shift + (piece.data() - value.constData()), piece.size());
        };
        return DmsValue{back(m->degrees), back(m->minutes), back(m->seconds), c, end, p};
    }
    return std::nullopt;
}

// Whether `line` can hold two prefixed values: two hemisphere letters, each
// at the start of a word and followed by blanks and a digit.
bool may_hold_prefixed_pair(QStringView line)
{
    int found = 0;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!is_hemisphere_letter(line[i].unicode()) || (i > 0 && line[i - 1].isLetter()))
            continue;
        qsizetype j = i + 1;
        while (j < n && is_blank_char(line[j].unicode()))
            ++j;
        if (j < n && is_digit(line[j].unicode()) && ++found == 2)
            return true;
    }
    return false;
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
        if (!is_hemisphere_letter(line[i].unicode()))
            continue;
        qsizetype j = i - 1;
        while (j >= 0 && (line[j] == u'"' || line[j] == u'″' || is_blank_char(line[j].unicode())))
            --j;
        if (j >= 0 && ((line[j] >= u'0' && line[j] <= u'9') || line[j] == u'.') && ++found == 2)
            return true;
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

namespace {

// The pair of the first two values `find` finds, as _dms_pair describes, and
// where the first one begins.
struct DmsPair {
    LatLon point;
    qsizetype start;
};
template <class Find> std::optional<DmsPair> dms_pair_by(QStringView line, Find &&find)
{
    qsizetype start = 0;
    std::optional<double> lat;
    std::optional<double> lon;
    qsizetype offset = 0;
    for (int k = 0; k < 2; ++k) {
        const std::optional<DmsValue> m = find(line, offset);
        if (!m)
            return std::nullopt;
        offset = m->end;
        if (k == 0)
            start = m->start;
        // A seconds field that is no number (27..3, a lone point) spoils the
        // pair rather than letting a later value take its place: pairing a
        // latitude with some other longitude would be worse than no point.
        const std::optional<double> seconds = decimal_value(m->seconds);
        if (!seconds)
            return std::nullopt;
        double value = num_value(m->degrees) + num_value(m->minutes) / 60.0 + *seconds / 3600.0;
        const char16_t hemisphere = QChar(m->hemisphere).toUpper().unicode();
        if (hemisphere == u'S' || hemisphere == u'W')
            value = -value;
        if (hemisphere == u'N' || hemisphere == u'S')
            lat = value;
        else
            lon = value;
    }
    if (!lat || !lon)
        return std::nullopt;
    return DmsPair{{*lat, *lon}, start};
}

} // namespace

bool may_hold_dms_letters(LetterSet letters)
{
    constexpr LetterSet latitude = letter_bit(u'n') | letter_bit(u's');
    constexpr LetterSet longitude = letter_bit(u'e') | letter_bit(u'w');
    return (letters & latitude) && (letters & longitude);
}

std::optional<LatLon> _dms_pair(QStringView line)
{
    // Read with letters after, N 46 33 27.3 E 26 58 50.8 would pair 46 33
    // 27.3 with the E of the next value: when both readings give a pair, the
    // one that begins first is the way the line is written.
    std::optional<DmsPair> before;
    std::optional<DmsPair> after;
    if (may_hold_prefixed_pair(line))
        before = dms_pair_by(line, find_prefixed_dms_value);
    if (may_hold_dms_pair(line))
        after = dms_pair_by(line, find_dms_value);
    if (before && (!after || before->start < after->start))
        return before->point;
    if (after)
        return after->point;
    return std::nullopt;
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
