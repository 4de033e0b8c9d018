#include "recognition/bulk.h"

#include "base/huge_pages.h"

#include "recognition/axis_labels.h"
#include "recognition/columns.h"
#include "recognition/import_text.h"
#include "recognition/latlon.h"
#include "recognition/line_marks.h"
#include "recognition/number_pattern.h"
#include "recognition/patterns.h"
#include "recognition/point_area.h"
#include "recognition/text_decode.h"
#include "recognition/text_scan.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <thread>
#include <utility>

namespace velamira {

namespace {

// Whether two separators stand with nothing but blanks between them: an
// empty field, such as a missing height.
bool has_empty_field(QStringView line, char16_t separator)
{
    bool after_separator = false; // and nothing but blanks since
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        if (c == separator) {
            if (after_separator)
                return true;
            after_separator = true;
        } else if (c != u' ' && c != u'\t') {
            after_separator = false;
        }
    }
    return false;
}

// Whether `line` has a digit that is not inside a word such as WGS84: lines
// of values have one near their start, a header has none.
bool has_loose_digit(QStringView line)
{
    bool in_word = false;
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        const bool digit = c >= u'0' && c <= u'9';
        if (digit && !in_word)
            return true;
        in_word = ch.isLetter() || (in_word && digit);
    }
    return false;
}

// A Google Maps link in a bulk line: the marked place, a query key right after
// ? or &, or the map view. Each is only tried when its leading character is in
// the line, which spares the regex on ordinary lines.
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
// The first `found` numbers of `rest` are `spans`, and `scan` goes on
// after them.
QString description(QStringView rest, const NumSpan *spans, std::size_t found, NumberScanner &scan)
{
    // Numbers hold no letters.
    if (!has_ascii_letter(rest))
        return {};
    // What stands between the numbers, then trimmed across the pieces, so
    // that the text is written once, at its size.
    QVarLengthArray<QStringView, 8> pieces;
    qsizetype from = 0;
    auto cut = [&](const NumSpan &n) {
        pieces.append(rest.sliced(from, n.start - from));
        from = n.start + n.length;
    };
    for (std::size_t i = 0; i < found; ++i)
        cut(spans[i]);
    while (const std::optional<NumSpan> n = scan.next())
        cut(*n);
    pieces.append(rest.sliced(from));
    auto trimmed = [](QChar c) { return c == u' ' || c == u',' || c == u';' || c == u'\t'; };
    qsizetype first = 0;
    qsizetype last = pieces.size();
    while (first < last) {
        QStringView &p = pieces[first];
        while (!p.isEmpty() && trimmed(p.front()))
            p = p.sliced(1);
        if (!p.isEmpty())
            break;
        ++first;
    }
    while (last > first) {
        QStringView &p = pieces[last - 1];
        while (!p.isEmpty() && trimmed(p.back()))
            p.chop(1);
        if (!p.isEmpty())
            break;
        --last;
    }
    qsizetype size = 0;
    for (qsizetype i = first; i < last; ++i)
        size += pieces[i].size();
    QString text;
    text.reserve(size);
    for (qsizetype i = first; i < last; ++i)
        text.append(pieces[i]);
    return text;
}

// The point of numbers `v`, the first of which is a point number when
// `lead_is_name`: a, b and z in that order, a Romanian longitude-first pair
// turned round in mode Wgs84.
struct Values {
    double a, b;
    std::optional<double> z;
};
Values values_of(const double *v, std::size_t count, bool lead_is_name, BulkMode mode)
{
    if (lead_is_name) {
        ++v;
        --count;
    }
    Values out{v[0], v[1], count >= 3 ? std::optional<double>(v[2]) : std::nullopt};
    // Romanian longitudes lie in 20..30 and latitudes in 43..49, so a pair in
    // that order was written longitude first.
    if (mode == BulkMode::Wgs84 && out.b >= 43 && out.b <= 49 && out.a >= 20 && out.a <= 30)
        std::swap(out.a, out.b);
    return out;
}

bool in_area(BulkMode mode, const Values &v)
{
    return in_point_area(mode, v.a, v.b, v.z);
}

// How a line's name and numbers are read: whether the first number is the
// point's number, or is written after the name as part of it (P 1).
struct Reading {
    bool lead_is_name = false;
    bool name_goes_on = false;
};

// The readings of a line's name and numbers, best first, until one lies in
// the mode's area (point_area.h). The first is the reading of the plain
// rules: without a name, a leading number that does not fit the mode's
// range while the two after it do is a point number such as 101. When that
// reading is no point of the area, the other choice for a leading number
// and, after a name followed by blanks and a number, the name with that
// number (P 1, Borna 12) are tried. Whether a reading lies in the area,
// then `found`; `plain` is the plain rules' reading.
bool reading_in_area(bool named, bool name_may_go_on, const double *v, std::size_t count,
                     BulkMode mode, Reading &found, Reading &plain, bool &ambiguous)
{
    auto take = [&found](Reading r) {
        found = r;
        return true;
    };
    auto looks = [mode](double a, double b) {
        return mode == BulkMode::Wgs84 ? _looks_wgs(a, b) : _looks_stereo(a, b);
    };
    plain.lead_is_name = !named && count >= 3 && looks(v[1], v[2]) && !looks(v[0], v[1]);
    // Four numbers are a point number, two coordinates and a height, as this
    // program writes them, whenever that reading lies in the area: "25 45.25
    // 22.95 101.5" would otherwise read 25 as a longitude.
    if (!named && count >= 4 && !plain.lead_is_name &&
        in_area(mode, values_of(v, count, true, mode)))
        return take({true, false});
    if (in_area(mode, values_of(v, count, plain.lead_is_name, mode))) {
        // Three numbers led by a whole one that both readings place in the
        // area: nothing in the line says which is meant.
        if (!named && count == 3 && v[0] == std::trunc(v[0]) &&
            in_area(mode, values_of(v, count, !plain.lead_is_name, mode))) {
            ambiguous = true;
            return false;
        }
        return take(plain);
    }
    if (!named && count >= 3 && in_area(mode, values_of(v, count, !plain.lead_is_name, mode)))
        return take({!plain.lead_is_name, false});
    if (named && name_may_go_on && count >= 3 &&
        in_area(mode, values_of(v + 1, count - 1, false, mode)))
        return take({false, true});
    return false;
}

// `item` as the point of a reading, every field set; `name_on` is the name
// with its number (P 1).
void fill_item(BulkItem &item, const Reading &r, QStringView name, QStringView name_on,
               const double *v, std::size_t count, BulkMode mode, QString desc)
{
    Values values;
    if (r.name_goes_on) {
        item.name = name_on.toString();
        values = values_of(v + 1, count - 1, false, mode);
    } else {
        item.name = r.lead_is_name ? number_name(v[0]) : name.toString();
        values = values_of(v, count, r.lead_is_name, mode);
    }
    item.a = values.a;
    item.b = values.b;
    item.z = values.z;
    item.desc = std::move(desc);
    item.z_text = QString();
}

// The line read by columns at `separator`: a name field or none, then two to
// four number fields (an empty third is no height), then the description.
// Nothing when the fields do not lie so.
struct ColumnReading {
    QStringList storage; // quoted fields with doubled quotes; `fields` may point here
    Fields fields;
    bool named = false;
    double v[4];
    std::size_t count = 0;
    qsizetype rest = 0; // the first field after the numbers

    QString desc() const
    {
        QString out;
        for (qsizetype i = rest; i < fields.size(); ++i) {
            if (fields[i].isEmpty())
                continue;
            if (!out.isEmpty())
                out.append(u' ');
            out.append(fields[i]);
        }
        return out;
    }
};
bool read_columns(QStringView line, char16_t separator, ColumnReading &r)
{
    r.fields = split_fields(line, separator, r.storage);
    const Fields &fields = r.fields;
    qsizetype i = 0;
    if (!fields.isEmpty() && !field_number(fields[0])) {
        r.named = true;
        i = 1;
    }
    for (; i < fields.size() && r.count < 4; ++i) {
        const std::optional<double> value = field_number(fields[i]);
        if (!value)
            break;
        r.v[r.count++] = *value;
    }
    if (r.count < 2)
        return false;
    // An empty height field keeps its place.
    if (r.count == 2 && i < fields.size() && fields[i].isEmpty())
        ++i;
    // Numbers after the height are not used.
    while (i < fields.size() && (fields[i].isEmpty() || field_number(fields[i])))
        ++i;
    r.rest = i;
    return true;
}

// What `raw` gives, its point written into `item`, which comes empty. The
// item may be left half written when the line gives no point.
LineKind read_line(QStringView raw, BulkMode mode, const ColumnLayout &layout, BulkItem &item)
{
    // Longer than the bulk box takes: no line of points.
    if (raw.size() > BOX_LINE_LIMIT)
        return LineKind::skipped;
    const LineMarks marks = marks_of(raw);
    // The patterns match nothing on ill-formed UTF-16.
    if (marks.surrogate && has_unpaired_surrogate(raw))
        return read_line(repair_surrogates(raw), mode, layout, item);
    const QStringView line = strip_blank(raw);
    if (line.isEmpty() || line.front() == u'#')
        return LineKind::ignored;
    auto lat_lon = [&item](const LatLon &p) {
        item.a = p.lat;
        item.b = p.lon;
        return LineKind::point;
    };

    if (mode == BulkMode::Wgs84) {
        if (auto p = link_pair(line, marks))
            return lat_lon(*p);
        if (may_hold_dms_letters(marks.letters)) {
            if (auto p = _dms_pair(line))
                return lat_lon(*p);
        }
    }
    // A header names the columns; it is no point and no skipped line.
    if (marks.letter && !has_loose_digit(line) && column_header(line, mode))
        return LineKind::ignored;

    // By a header: the reading stands unless it lies outside the area while
    // another does not. Such a reading is kept in `item` meanwhile.
    bool labelled = false;
    if (layout.valid()) {
        if (auto by_layout = read_by_layout(line, layout)) {
            item = std::move(*by_layout);
            if (in_point_area(mode, item))
                return LineKind::point;
            labelled = true;
        }
    }

    // The free reading: a first token with an ASCII letter is the name (P12,
    // Pct-3, ...), then at most four numbers matter: a leading point number,
    // a, b and z.
    qsizetype first_end = 0;
    while (first_end < line.size() && !is_token_separator(line[first_end].unicode()))
        ++first_end;
    QStringView name;
    QStringView rest = line;
    if (marks.letter && has_ascii_letter(line.first(first_end))) {
        name = line.first(first_end);
        rest = line.sliced(first_end);
    }
    double v[4];
    NumSpan spans[4];
    std::size_t count = 0;
    NumberScanner scan(rest);
    while (count < 4) {
        const std::optional<NumSpan> n = scan.next(v[count]);
        if (!n)
            break;
        spans[count++] = *n;
    }
    const NumSpan first = count > 0 ? spans[0] : NumSpan{0, 0};
    // A name followed by blanks and a number may be a name written with a
    // space (P 1).
    bool blanks = count >= 2 && !name.isEmpty() && first.start > 0;
    for (qsizetype i = 0; blanks && i < first.start; ++i)
        blanks = is_blank_char(rest[i].unicode());
    const QStringView name_on =
        blanks ? line.first(first_end + first.start + first.length) : QStringView();
    Reading free_found;
    Reading free_plain;
    bool ambiguous = false;
    const bool free_reading = count >= 2 && reading_in_area(!name.isEmpty(), blanks, v, count, mode,
                                                            free_found, free_plain, ambiguous);
    const QString desc =
        count >= 2 && marks.letter ? description(rest, spans, count, scan) : QString();
    auto free_point = [&](const Reading &r) {
        fill_item(item, r, name, name_on, v, count, mode, desc);
        return LineKind::point;
    };

    // Axes named in the text (N=, X:, Nord, Lat ...): looked for when the
    // name or what the free reading leaves as description holds such a word.
    // The letters first, then those before numbers, then the words, which
    // are short, then the line.
    if (!labelled && marks.letter && may_spell_both_axes(marks.letters, mode) &&
        may_label_both_axes(letters_before_numbers(line), mode) &&
        (has_axis_label_word(name, mode) || has_axis_label_word(desc, mode) ||
         (count < 2 && has_axis_label_word(line, mode))) &&
        may_have_axis_labels(line, mode)) {
        if (auto by_labels = read_axis_labels(line, mode)) {
            item = std::move(*by_labels);
            if (in_point_area(mode, item))
                return LineKind::point;
            labelled = true;
        }
    }

    // By columns, when the line has tabs, semicolons or commas: first when
    // fields are quoted or empty, which the free reading cannot follow,
    // otherwise when the free reading gives no point of the area.
    const char16_t separator = marks.separator();
    const auto columns_first = [&] {
        return separator && (marks.quote || has_empty_field(line, separator));
    };
    if (free_reading && !columns_first())
        return free_point(free_found);
    // The columns' reading serves only when it may lie in the area or when
    // the free reading has no numbers to fall back on.
    if (separator && (count < 2 || may_hold_area_fields(line, separator, marks.quote, mode))) {
        ColumnReading c;
        if (read_columns(line, separator, c)) {
            auto columns_point = [&](const Reading &r) {
                fill_item(item, r, c.named ? c.fields[0] : QStringView(), {}, c.v, c.count, mode,
                          c.desc());
                return LineKind::point;
            };
            Reading found;
            Reading plain;
            if (reading_in_area(c.named, false, c.v, c.count, mode, found, plain, ambiguous))
                return columns_point(found);
            // Nothing else to go by: the plain rules' reading of the columns.
            if (!free_reading && !ambiguous && !labelled && count < 2)
                return columns_point(plain);
        }
    }
    if (free_reading)
        return free_point(free_found);
    if (ambiguous)
        return LineKind::ambiguous;
    // No reading lies in the area: labels as written win over the plain
    // rules' reading, which the conversion then refuses with its reason.
    if (labelled)
        return LineKind::point;
    if (count >= 2)
        return free_point(free_plain);
    return LineKind::skipped;
}

} // namespace

LineKind read_bulk_line(QStringView line, BulkMode mode, const ColumnLayout &layout, BulkItem &item)
{
    return read_line(line, mode, layout, item);
}

LineReading read_bulk_line(QStringView line, BulkMode mode, const ColumnLayout &layout)
{
    LineReading r;
    r.kind = read_line(line, mode, layout, r.item);
    if (r.kind != LineKind::point)
        r.item = BulkItem();
    return r;
}

std::optional<BulkItem> parse_bulk_line(QStringView line, BulkMode mode)
{
    BulkItem item;
    if (read_line(line, mode, ColumnLayout{}, item) != LineKind::point)
        return std::nullopt;
    return item;
}

ColumnLayout find_column_layout(QStringView text, BulkMode mode)
{
    // A header stands above the points, within the first lines.
    constexpr int LOOKED_AT = 50;
    ColumnLayout found;
    int lines = 0;
    // The first lines only: stop at the first point or header.
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n && lines < LOOKED_AT) {
        qsizetype end = start;
        while (end < n && !is_line_break(text[end].unicode()))
            ++end;
        const QStringView line = strip_blank(text.sliced(start, end - start));
        ++lines;
        start = end + 1;
        if (end < n && text[end] == u'\r' && start < n && text[start] == u'\n')
            ++start;
        if (line.isEmpty() || line.front() == u'#' || line.size() > BOX_LINE_LIMIT)
            continue;
        if (has_ascii_letter(line)) {
            if (std::optional<ColumnLayout> layout = column_header(line, mode))
                return *layout;
        }
        BulkItem item;
        if (read_line(line, mode, found, item) == LineKind::point)
            break;
    }
    return found;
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

// The number of line feeds in `text`.
std::size_t count_line_feeds(QStringView text)
{
    // Counted in blocks a 16-bit counter can hold, which vectorizes well.
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    std::size_t count = 0;
    for (qsizetype i = 0; i < n;) {
        const qsizetype end = std::min<qsizetype>(n, i + 0xffff);
        std::uint16_t block = 0;
        for (; i < end; ++i)
            block += p[i] == u'\n';
        count += block;
    }
    return count;
}

// Room for `count` items in a list that is about to be filled.
void reserve_items(std::vector<BulkItem> &items, std::size_t count)
{
    items.reserve(count);
    advise_huge_pages(items.data(), items.capacity() * sizeof(BulkItem));
}

// What a piece of a text gives: its points, its skipped lines (numbered
// within the piece) and its number of lines.
struct Piece {
    std::size_t skipped = 0;
    std::vector<qint64> skipped_lines;
    std::size_t ambiguous = 0;
    std::vector<qint64> ambiguous_lines;
    qint64 lines = 0;
};

void parse_piece(QStringView text, BulkMode mode, const ColumnLayout &layout,
                 std::vector<BulkItem> &items, Piece &piece)
{
    // Nearly every line of a long text holds a point: room for one per line
    // spares the copies of a growing list.
    if (text.size() >= MIN_PIECE_CHARS)
        reserve_items(items, items.size() + count_line_feeds(text) + 1);
    for_each_line(text, [&](QStringView line) {
        ++piece.lines;
        // Read straight into the list: the point is not moved again.
        const LineKind kind = read_line(line, mode, layout, items.emplace_back());
        if (kind == LineKind::point)
            return;
        items.pop_back();
        if (kind != LineKind::ignored) {
            if (piece.skipped_lines.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                piece.skipped_lines.push_back(piece.lines);
            ++piece.skipped;
            if (kind == LineKind::ambiguous) {
                if (piece.ambiguous_lines.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                    piece.ambiguous_lines.push_back(piece.lines);
                ++piece.ambiguous;
            }
        }
    });
}

} // namespace

std::vector<BulkItem> parse_bulk(QStringView text, BulkMode mode)
{
    return discover_bulk(text, mode).items;
}

BulkDiscovery discover_bulk(QStringView text, BulkMode mode)
{
    return discover_bulk(text, mode, find_column_layout(text, mode));
}

BulkDiscovery discover_bulk(QStringView text, BulkMode mode, const ColumnLayout &layout)
{
    BulkDiscovery out;
    std::vector<BulkItem> &items = out.items;
    auto add_skipped = [&](const Piece &piece, qint64 lines_before) {
        out.skipped += piece.skipped;
        for (const qint64 line : piece.skipped_lines)
            if (out.skipped_lines.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                out.skipped_lines.push_back(lines_before + line);
        out.ambiguous += piece.ambiguous;
        for (const qint64 line : piece.ambiguous_lines)
            if (out.ambiguous_lines.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                out.ambiguous_lines.push_back(lines_before + line);
    };
    // Short texts, single lines above all, never ask for the number of cores.
    const int parts =
        text.size() < 2 * MIN_PIECE_CHARS
            ? 1
            : int(std::clamp<qsizetype>(text.size() / MIN_PIECE_CHARS, 1,
                                        std::max(1u, std::thread::hardware_concurrency())));
    if (parts == 1) {
        Piece piece;
        parse_piece(text, mode, layout, items, piece);
        add_skipped(piece, 0);
        return out;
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
    std::vector<Piece> told(pieces.size());
    std::vector<std::thread> running;
    for (std::size_t p = 1; p < pieces.size(); ++p)
        running.emplace_back([&, p] { parse_piece(pieces[p], mode, layout, found[p], told[p]); });
    parse_piece(pieces[0], mode, layout, items, told[0]);
    for (std::thread &t : running)
        t.join();
    qint64 lines_before = 0;
    for (std::size_t p = 0; p < found.size(); ++p) {
        std::move(found[p].begin(), found[p].end(), std::back_inserter(items));
        add_skipped(told[p], lines_before);
        lines_before += told[p].lines;
    }
    return out;
}

} // namespace velamira
