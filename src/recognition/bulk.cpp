#include "recognition/bulk.h"

#include "base/huge_pages.h"

#include "recognition/axis_labels.h"
#include "recognition/columns.h"
#include "recognition/import_text.h"
#include "recognition/latlon.h"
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
    bool tab = false, semicolon = false, comma = false, quote = false;
    // The field separator, as field_separator() finds it.
    char16_t separator() const { return tab ? u'\t' : semicolon ? u';' : comma ? u',' : 0; }
};

// The marks of each ASCII character as bits, the last entry standing for
// every other character: one look-up per character instead of a test per mark.
enum MarkBit : std::uint16_t {
    LETTER = 1,
    BANG = 2,
    EQUALS = 4,
    AT = 8,
    TAB = 16,
    SEMICOLON = 32,
    COMMA = 64,
    QUOTE = 128,
};
constexpr std::array<std::uint16_t, 0x81> MARK_BITS = [] {
    std::array<std::uint16_t, 0x81> bits{};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        bits[c] = bits[c - 0x20] = LETTER;
    bits[u'!'] = BANG;
    bits[u'='] = EQUALS;
    bits[u'@'] = AT;
    bits[u'\t'] = TAB;
    bits[u';'] = SEMICOLON;
    bits[u','] = COMMA;
    bits[u'"'] = QUOTE;
    return bits;
}();

LineMarks marks_of(QStringView line)
{
    unsigned bits = 0;
    char16_t top = 0;
    const char16_t *p = line.utf16();
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        bits |= MARK_BITS[std::min<char16_t>(c, 0x80)];
        top = std::max(top, c);
    }
    LineMarks m;
    // Surrogates are rare: looked for only when some character is that high.
    if (top >= 0xd800)
        m.surrogate =
            std::any_of(p, p + n, [](char16_t c) { return char16_t(c - 0xd800) < 0x800; });
    m.letter = bits & LETTER;
    m.bang = bits & BANG;
    m.equals = bits & EQUALS;
    m.at = bits & AT;
    m.tab = bits & TAB;
    m.semicolon = bits & SEMICOLON;
    m.comma = bits & COMMA;
    m.quote = bits & QUOTE;
    return m;
}

// Whether two separators stand with nothing but blanks between them: an
// empty field, such as a missing height.
bool has_empty_field(QStringView line, char16_t separator)
{
    qsizetype at = line.indexOf(QChar(separator));
    while (at >= 0) {
        const qsizetype next = line.indexOf(QChar(separator), at + 1);
        if (next < 0)
            return false;
        qsizetype i = at + 1;
        while (i < next && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i == next)
            return true;
        at = next;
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
    // The numbers met before the first letter are kept, so that building
    // the text does not look for them again.
    QVarLengthArray<NumSpan, 8> spans;
    bool letter = false;
    bool more = true;
    qsizetype from = 0;
    NumberScanner scan(rest);
    while (!letter && more) {
        const std::optional<NumSpan> n = scan.next();
        more = n.has_value();
        const qsizetype end = n ? n->start : rest.size();
        letter = has_ascii_letter(rest.sliced(from, end - from));
        if (n) {
            spans.append(*n);
            from = n->start + n->length;
        }
    }
    if (!letter)
        return {};

    QString text;
    text.reserve(rest.size());
    from = 0;
    auto cut = [&](const NumSpan &n) {
        text.append(rest.sliced(from, n.start - from));
        from = n.start + n.length;
    };
    for (const NumSpan &n : spans)
        cut(n);
    while (more) {
        const std::optional<NumSpan> n = scan.next();
        more = n.has_value();
        if (n)
            cut(*n);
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

// Up to four numbers of a line, as written and as values.
struct Numbers {
    double v[4];
    NumSpan span[4];
    std::size_t count = 0;
};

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
// number (P 1, Borna 12) are tried. Returns the reading in the area, if
// any; `plain` is the plain rules' reading.
std::optional<Reading> reading_in_area(bool named, bool name_may_go_on, const double *v,
                                       std::size_t count, BulkMode mode, Reading &plain,
                                       bool &ambiguous)
{
    const auto looks = mode == BulkMode::Wgs84 ? _looks_wgs : _looks_stereo;
    plain.lead_is_name = !named && count >= 3 && looks(v[1], v[2]) && !looks(v[0], v[1]);
    // Four numbers are a point number, two coordinates and a height, as this
    // program writes them, whenever that reading lies in the area: "25 45.25
    // 22.95 101.5" would otherwise read 25 as a longitude.
    if (!named && count >= 4 && !plain.lead_is_name &&
        in_area(mode, values_of(v, count, true, mode)))
        return Reading{true, false};
    if (in_area(mode, values_of(v, count, plain.lead_is_name, mode))) {
        // Three numbers led by a whole one that both readings place in the
        // area: nothing in the line says which is meant.
        if (!named && count == 3 && v[0] == std::trunc(v[0]) &&
            in_area(mode, values_of(v, count, !plain.lead_is_name, mode))) {
            ambiguous = true;
            return std::nullopt;
        }
        return plain;
    }
    if (!named && count >= 3 && in_area(mode, values_of(v, count, !plain.lead_is_name, mode)))
        return Reading{!plain.lead_is_name, false};
    if (named && name_may_go_on && count >= 3 &&
        in_area(mode, values_of(v + 1, count - 1, false, mode)))
        return Reading{false, true};
    return std::nullopt;
}

// The item of a reading; `name_on` is the name with its number (P 1).
BulkItem item_of(const Reading &r, QStringView name, QStringView name_on, const double *v,
                 std::size_t count, BulkMode mode)
{
    BulkItem item;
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
    return item;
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

LineReading read_line(QStringView raw, BulkMode mode, const ColumnLayout &layout)
{
    LineReading out;
    // Longer than the bulk box takes: no line of points.
    if (raw.size() > BOX_LINE_LIMIT) {
        out.kind = LineKind::skipped;
        return out;
    }
    const LineMarks marks = marks_of(raw);
    // The patterns match nothing on ill-formed UTF-16.
    if (marks.surrogate && has_unpaired_surrogate(raw))
        return read_line(repair_surrogates(raw), mode, layout);
    const QStringView line = strip_blank(raw);
    if (line.isEmpty() || line.front() == u'#')
        return out;
    auto point = [&out](BulkItem item) {
        out.kind = LineKind::point;
        out.item = std::move(item);
        return std::move(out);
    };

    if (mode == BulkMode::Wgs84) {
        if (auto p = link_pair(line, marks))
            return point(BulkItem{{}, p->lat, p->lon, std::nullopt, {}, {}});
        // A hemisphere letter is an ASCII letter.
        if (marks.letter) {
            if (auto p = _dms_pair(line))
                return point(BulkItem{{}, p->lat, p->lon, std::nullopt, {}, {}});
        }
    }
    // A header names the columns; it is no point and no skipped line.
    if (marks.letter && !has_loose_digit(line) && column_header(line, mode))
        return out;

    // By a header: the reading stands unless it lies outside the area while
    // another does not.
    std::optional<BulkItem> labelled;
    if (layout.valid()) {
        if (auto item = read_by_layout(line, layout)) {
            if (in_point_area(mode, *item))
                return point(std::move(*item));
            labelled = std::move(item);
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
    NumSpan first{0, 0};
    std::size_t count = 0;
    NumberScanner scan(rest);
    while (count < 4) {
        const std::optional<NumSpan> n = scan.next();
        if (!n)
            break;
        if (count == 0)
            first = *n;
        v[count++] = num_value(rest.sliced(n->start, n->length));
    }
    // A name followed by blanks and a number may be a name written with a
    // space (P 1).
    bool blanks = count >= 2 && !name.isEmpty() && first.start > 0;
    for (qsizetype i = 0; blanks && i < first.start; ++i)
        blanks = is_blank_char(rest[i].unicode());
    const QStringView name_on =
        blanks ? line.first(first_end + first.start + first.length) : QStringView();
    Reading free_plain;
    bool ambiguous = false;
    const std::optional<Reading> free_reading =
        count >= 2 ? reading_in_area(!name.isEmpty(), blanks, v, count, mode, free_plain, ambiguous)
                   : std::nullopt;
    const QString desc = count >= 2 && marks.letter ? description(rest) : QString();
    auto free_item = [&](const Reading &r) {
        BulkItem item = item_of(r, name, name_on, v, count, mode);
        item.desc = desc;
        return item;
    };

    // Axes named in the text (N=, X:, Nord, Lat ...): looked for when the
    // name or what the free reading leaves as description holds such a word.
    // The words first: they are short, the line is not.
    if (!labelled && marks.letter &&
        (has_axis_label_word(name, mode) || has_axis_label_word(desc, mode) ||
         (count < 2 && has_axis_label_word(line, mode))) &&
        may_have_axis_labels(line, mode)) {
        if (auto item = read_axis_labels(line, mode)) {
            if (in_point_area(mode, *item))
                return point(std::move(*item));
            labelled = std::move(item);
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
        return point(free_item(*free_reading));
    std::optional<ColumnReading> columns;
    Reading columns_plain;
    // The columns' reading serves only when it may lie in the area or when
    // the free reading has no numbers to fall back on.
    if (separator && (count < 2 || may_hold_area_point(line, mode))) {
        columns.emplace();
        if (read_columns(line, separator, *columns)) {
            const ColumnReading &c = *columns;
            if (std::optional<Reading> r =
                    reading_in_area(c.named, false, c.v, c.count, mode, columns_plain, ambiguous)) {
                BulkItem item =
                    item_of(*r, c.named ? c.fields[0] : QStringView(), {}, c.v, c.count, mode);
                item.desc = c.desc();
                return point(std::move(item));
            }
        } else {
            columns.reset();
        }
    }
    if (free_reading)
        return point(free_item(*free_reading));
    if (ambiguous) {
        out.kind = LineKind::ambiguous;
        return out;
    }
    // No reading lies in the area: labels as written win over the plain
    // rules' reading, which the conversion then refuses with its reason.
    if (labelled)
        return point(std::move(*labelled));
    if (count >= 2)
        return point(free_item(free_plain));
    if (columns) {
        const ColumnReading &c = *columns;
        BulkItem item =
            item_of(columns_plain, c.named ? c.fields[0] : QStringView(), {}, c.v, c.count, mode);
        item.desc = c.desc();
        return point(std::move(item));
    }
    out.kind = LineKind::skipped;
    return out;
}

} // namespace

LineReading read_bulk_line(QStringView line, BulkMode mode, const ColumnLayout &layout)
{
    return read_line(line, mode, layout);
}

std::optional<BulkItem> parse_bulk_line(QStringView line, BulkMode mode)
{
    LineReading r = read_line(line, mode, ColumnLayout{});
    if (r.kind != LineKind::point)
        return std::nullopt;
    return std::move(r.item);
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
        if (read_line(line, mode, found).kind == LineKind::point)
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
        LineReading r = read_line(line, mode, layout);
        if (r.kind == LineKind::point) {
            items.push_back(std::move(r.item));
        } else if (r.kind != LineKind::ignored) {
            if (piece.skipped_lines.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                piece.skipped_lines.push_back(piece.lines);
            ++piece.skipped;
            if (r.kind == LineKind::ambiguous) {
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
