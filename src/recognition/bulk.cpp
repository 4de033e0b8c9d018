#include "recognition/bulk.h"

#include "base/huge_pages.h"

#include "recognition/latlon.h"
#include "recognition/number_pattern.h"
#include "recognition/patterns.h"
#include "recognition/text_decode.h"
#include "recognition/text_scan.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>
#include <utility>

namespace velamira {

namespace {

// A Google Maps link in a bulk line: the marked place, a query key right after
// ? or &, or the map view. Each is only tried when its leading character is in
// the line, which spares the regex on ordinary lines.
// What one pass over a line tells about it, so that the forms it cannot hold
// are not looked for.
struct LineMarks {
    bool surrogate = false; // some UTF-16 surrogate
    bool letter = false;    // an ASCII letter
    bool bang = false;      // '!'
    bool equals = false;    // '='
    bool at = false;        // '@'
};

LineMarks marks_of(QStringView line)
{
    LineMarks m;
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            m.letter |= (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
            m.bang |= c == u'!';
            m.equals |= c == u'=';
            m.at |= c == u'@';
        } else {
            m.surrogate |= c >= 0xd800 && c <= 0xdfff;
        }
    }
    return m;
}

std::optional<LatLon> link_pair(QStringView line, const LineMarks &marks)
{
    static const QRegularExpression pin = recognition_regex(u"!3d({NUM})!4d({NUM})");
    static const QRegularExpression query =
        recognition_regex(u"[?&](?:q|ll|query)=({NUM}),({NUM})");
    static const QRegularExpression view = recognition_regex(u"@({NUM}),({NUM})");
    const std::pair<const QRegularExpression *, bool> forms[] = {
        {&pin, marks.bang}, {&query, marks.equals}, {&view, marks.at}};
    for (const auto &[re, present] : forms) {
        if (!present)
            continue;
        const QRegularExpressionMatch m = re->match(line);
        if (m.hasMatch())
            return LatLon{num_value(m.capturedView(1)), num_value(m.capturedView(2))};
    }
    return std::nullopt;
}

bool is_token_separator(char16_t c)
{
    return c == u',' || c == u';' || is_blank_char(c);
}

// What is left of `rest` without its numbers, trimmed of spaces, commas,
// semicolons and tabs; empty unless it holds an ASCII letter. Lines with
// letters between their numbers are rare, so the text is only built for them.
QString description(QStringView rest)
{
    bool letter = false;
    qsizetype from = 0;
    NumberScanner scan(rest);
    while (!letter) {
        const std::optional<NumSpan> n = scan.next();
        const qsizetype end = n ? n->start : rest.size();
        letter = has_ascii_letter(rest.sliced(from, end - from));
        if (!n)
            break;
        from = n->start + n->length;
    }
    if (!letter)
        return {};

    QString text;
    text.reserve(rest.size());
    from = 0;
    NumberScanner again(rest);
    while (const std::optional<NumSpan> n = again.next()) {
        text.append(rest.sliced(from, n->start - from));
        from = n->start + n->length;
    }
    text.append(rest.sliced(from));
    auto trimmed = [](QChar c) { return c == u' ' || c == u',' || c == u';' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

std::optional<BulkItem> parse_line(QStringView raw, BulkMode mode)
{
    const LineMarks marks = marks_of(raw);
    // The patterns match nothing on ill-formed UTF-16.
    if (marks.surrogate && has_unpaired_surrogate(raw))
        return parse_line(repair_surrogates(raw), mode);
    const QStringView line = strip_blank(raw);
    if (line.isEmpty() || line.front() == u'#')
        return std::nullopt;

    if (mode == BulkMode::Wgs84) {
        if (auto p = link_pair(line, marks))
            return BulkItem{{}, p->lat, p->lon, std::nullopt, {}};
        // A hemisphere letter is an ASCII letter.
        if (marks.letter) {
            if (auto p = _dms_pair(line))
                return BulkItem{{}, p->lat, p->lon, std::nullopt, {}};
        }
    }

    // A first token with an ASCII letter is the name (P12, Pct-3, ...).
    qsizetype first_end = 0;
    while (first_end < line.size() && !is_token_separator(line[first_end].unicode()))
        ++first_end;
    BulkItem item;
    QStringView rest = line;
    if (marks.letter && has_ascii_letter(line.first(first_end))) {
        item.name = line.first(first_end).toString();
        rest = line.sliced(first_end);
    }

    // At most four numbers matter: a leading point number, a, b and z.
    double values[4];
    std::size_t count = 0;
    NumberScanner scan(rest);
    while (count < 4) {
        const std::optional<NumSpan> n = scan.next();
        if (!n)
            break;
        values[count++] = num_value(rest.sliced(n->start, n->length));
    }
    if (count < 2)
        return std::nullopt;
    const double *v = values;
    std::size_t left = count;

    // Without a name, a leading number that does not fit the mode's range
    // while the two after it do is a point number such as 101.
    const auto looks = mode == BulkMode::Wgs84 ? _looks_wgs : _looks_stereo;
    if (item.name.isEmpty() && count >= 3 && looks(v[1], v[2]) && !looks(v[0], v[1])) {
        item.name = number_name(v[0]);
        ++v;
        --left;
    }
    item.a = v[0];
    item.b = v[1];
    if (left >= 3)
        item.z = v[2];

    // Romanian longitudes lie in 20..30 and latitudes in 43..49, so a pair in
    // that order was written longitude first.
    if (mode == BulkMode::Wgs84 && item.b >= 43 && item.b <= 49 && item.a >= 20 && item.a <= 30)
        std::swap(item.a, item.b);

    if (marks.letter)
        item.desc = description(rest);
    return item;
}

} // namespace

std::optional<BulkItem> parse_bulk_line(QStringView line, BulkMode mode)
{
    return parse_line(line, mode);
}

std::optional<BulkMode> bulk_mode_from_name(QStringView name)
{
    if (name == u"wgs84")
        return BulkMode::Wgs84;
    if (name == u"stereo")
        return BulkMode::Stereo;
    return std::nullopt;
}

bool _looks_wgs(double a, double b)
{
    return a >= -90 && a <= 90 && b >= -180 && b <= 180;
}

bool _looks_stereo(double a, double b)
{
    const double fa = std::fabs(a);
    const double fb = std::fabs(b);
    return fa >= 100000 && fa <= 1000000 && fb >= 100000 && fb <= 1000000;
}

namespace {

// Long texts are read on several threads, each piece at least this long.
constexpr qsizetype MIN_PIECE_CHARS = 256 << 10;

// The number of line feeds in `text`: a plain loop the compiler vectorizes.
std::size_t count_line_feeds(QStringView text)
{
    const char16_t *p = text.utf16();
    std::size_t count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        count += p[i] == u'\n';
    return count;
}

// Room for `count` items in a list that is about to be filled.
void reserve_items(std::vector<BulkItem> &items, std::size_t count)
{
    items.reserve(count);
    advise_huge_pages(items.data(), items.capacity() * sizeof(BulkItem));
}

void parse_piece(QStringView text, BulkMode mode, std::vector<BulkItem> &items)
{
    // Nearly every line of a long text holds a point: room for one per line
    // spares the copies of a growing list.
    if (text.size() >= MIN_PIECE_CHARS)
        reserve_items(items, items.size() + count_line_feeds(text) + 1);
    for_each_line(text, [&](QStringView line) {
        if (auto item = parse_line(line, mode))
            items.push_back(std::move(*item));
    });
}

} // namespace

std::vector<BulkItem> parse_bulk(QStringView text, BulkMode mode)
{
    std::vector<BulkItem> items;
    // Short texts, single lines above all, never ask for the number of cores.
    const int parts =
        text.size() < 2 * MIN_PIECE_CHARS
            ? 1
            : int(std::clamp<qsizetype>(text.size() / MIN_PIECE_CHARS, 1,
                                        std::max(1u, std::thread::hardware_concurrency())));
    if (parts == 1) {
        parse_piece(text, mode, items);
        return items;
    }
    // Pieces end just after a line feed, which always ends a line, so every
    // line is read whole by one thread; the pieces are joined in order.
    std::vector<QStringView> pieces;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.size();
        if (int(pieces.size()) + 1 < parts) {
            const qsizetype nl = text.indexOf(u'\n', from + text.size() / parts);
            end = nl < 0 ? text.size() : nl + 1;
        }
        pieces.push_back(text.sliced(from, end - from));
        from = end;
    }
    // The first piece is read straight into the result, which has room for a
    // point on every line of the text: only the later pieces' points move.
    reserve_items(items, count_line_feeds(text) + 1);
    std::vector<std::vector<BulkItem>> found(pieces.size());
    std::vector<std::thread> running;
    for (std::size_t p = 1; p < pieces.size(); ++p)
        running.emplace_back([&, p] { parse_piece(pieces[p], mode, found[p]); });
    for_each_line(pieces[0], [&](QStringView line) {
        if (auto item = parse_line(line, mode))
            items.push_back(std::move(*item));
    });
    for (std::thread &t : running)
        t.join();
    for (std::size_t p = 1; p < found.size(); ++p)
        std::move(found[p].begin(), found[p].end(), std::back_inserter(items));
    return items;
}

} // namespace velamira
