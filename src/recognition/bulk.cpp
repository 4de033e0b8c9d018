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

#include <QStringList>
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

// Up to four numbers of a line, as written and as values.
struct Numbers {
    double v[4];
    NumSpan span[4];
    std::size_t count = 0;
};

// The item of a name (maybe empty) and numbers, the first of which becomes
// the name when `lead_is_name`: a, b and z in that order, a Romanian
// longitude-first pair turned round in mode Wgs84.
BulkItem assemble(const QString &name, const double *v, std::size_t count, bool lead_is_name,
                  BulkMode mode)
{
    BulkItem item;
    item.name = lead_is_name ? number_name(v[0]) : name;
    if (lead_is_name) {
        ++v;
        --count;
    }
    item.a = v[0];
    item.b = v[1];
    if (count >= 3)
        item.z = v[2];
    // Romanian longitudes lie in 20..30 and latitudes in 43..49, so a pair in
    // that order was written longitude first.
    if (mode == BulkMode::Wgs84 && item.b >= 43 && item.b <= 49 && item.a >= 20 && item.a <= 30)
        std::swap(item.a, item.b);
    return item;
}

// The readings of a line's name and numbers, best first, until one lies in
// the mode's area (point_area.h). The first is the reading of the plain
// rules: without a name, a leading number that does not fit the mode's
// range while the two after it do is a point number such as 101. When that
// reading is no point of the area, the other choice for a leading number
// and, after a name, the name with the number written after it (P 1, Borna
// 12) are tried.
class Readings {
public:
    Readings(const QString &name, const double *v, std::size_t count, BulkMode mode)
        : name_(name), v_(v), count_(count), mode_(mode)
    {
    }

    // The first reading in the area; else, in `fallback`, the plain one.
    std::optional<BulkItem> in_area(BulkItem &fallback, QStringView name_and_first = {}) const
    {
        const auto looks = mode_ == BulkMode::Wgs84 ? _looks_wgs : _looks_stereo;
        bool leading =
            name_.isEmpty() && count_ >= 3 && looks(v_[1], v_[2]) && !looks(v_[0], v_[1]);
        // Four numbers are a point number, two coordinates and a height, as
        // this program writes them, whenever that reading lies in the area:
        // "25 45.25 22.95 101.5" would otherwise read 25 as a longitude.
        if (name_.isEmpty() && count_ >= 4 && !leading &&
            in_point_area(mode_, assemble(name_, v_, count_, true, mode_)))
            leading = true;
        fallback = assemble(name_, v_, count_, leading, mode_);
        if (in_point_area(mode_, fallback))
            return fallback;
        if (name_.isEmpty() && count_ >= 3) {
            BulkItem other = assemble(name_, v_, count_, !leading, mode_);
            if (in_point_area(mode_, other))
                return other;
        }
        if (!name_.isEmpty() && !name_and_first.isEmpty() && count_ >= 3) {
            BulkItem longer = assemble(name_and_first.toString(), v_ + 1, count_ - 1, false, mode_);
            if (in_point_area(mode_, longer))
                return longer;
        }
        return std::nullopt;
    }

private:
    const QString &name_;
    const double *v_;
    std::size_t count_;
    BulkMode mode_;
};

// The line read by columns at `separator`: a name field or none, then two or
// three number fields (an empty third is no height), then the description.
// Nothing when the fields do not lie so.
struct ColumnReading {
    QString name;
    double v[4];
    std::size_t count = 0;
    QString desc;
};
std::optional<ColumnReading> read_columns(QStringView line, char16_t separator)
{
    QString storage;
    const Fields fields = split_fields(line, separator, storage);
    ColumnReading r;
    qsizetype i = 0;
    if (!fields.isEmpty() && !field_number(fields[0])) {
        r.name = fields[0].toString();
        i = 1;
    }
    for (; i < fields.size() && r.count < 4; ++i) {
        const std::optional<double> value = field_number(fields[i]);
        if (!value)
            break;
        r.v[r.count++] = *value;
    }
    if (r.count < 2)
        return std::nullopt;
    // An empty height field keeps its place.
    if (r.count == 2 && i < fields.size() && fields[i].isEmpty())
        ++i;
    QStringList rest;
    for (; i < fields.size(); ++i) {
        if (fields[i].isEmpty())
            continue;
        if (field_number(fields[i]) && rest.isEmpty() && r.count < 4)
            continue; // numbers after the height are not used
        rest << fields[i].toString();
    }
    r.desc = rest.join(u' ');
    return r;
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
        return out;
    };

    if (mode == BulkMode::Wgs84) {
        if (auto p = link_pair(line, marks))
            return point(BulkItem{{}, p->lat, p->lon, std::nullopt, {}});
        // A hemisphere letter is an ASCII letter.
        if (marks.letter) {
            if (auto p = _dms_pair(line))
                return point(BulkItem{{}, p->lat, p->lon, std::nullopt, {}});
        }
    }
    // A header names the columns; it is no point and no skipped line.
    if (marks.letter && column_header(line, mode))
        return out;

    BulkItem fallback;
    bool have_fallback = false;
    auto offer = [&](std::optional<BulkItem> reading, bool preferred) {
        if (!reading)
            return false;
        if (in_point_area(mode, *reading))
            return true;
        if (!have_fallback || preferred) {
            fallback = *reading;
            have_fallback = true;
        }
        return false;
    };
    std::optional<BulkItem> labelled;
    if (layout.valid()) {
        if (auto item = read_by_layout(line, layout)) {
            if (offer(item, true))
                return point(std::move(*item));
            labelled = std::move(item);
        }
    }
    if (marks.letter && !labelled) {
        if (auto item = read_axis_labels(line, mode)) {
            if (offer(item, true))
                return point(std::move(*item));
            labelled = std::move(item);
        }
    }

    // By columns, when the line has tabs, semicolons or commas.
    std::optional<BulkItem> by_columns_plain;
    if (const char16_t separator = field_separator(line)) {
        if (std::optional<ColumnReading> r = read_columns(line, separator)) {
            BulkItem plain;
            const Readings readings(r->name, r->v, r->count, mode);
            if (std::optional<BulkItem> item = readings.in_area(plain)) {
                item->desc = r->desc;
                return point(std::move(*item));
            }
            plain.desc = r->desc;
            by_columns_plain = std::move(plain);
        }
    }

    // A first token with an ASCII letter is the name (P12, Pct-3, ...).
    qsizetype first_end = 0;
    while (first_end < line.size() && !is_token_separator(line[first_end].unicode()))
        ++first_end;
    QString name;
    QStringView rest = line;
    if (marks.letter && has_ascii_letter(line.first(first_end))) {
        name = line.first(first_end).toString();
        rest = line.sliced(first_end);
    }

    // At most four numbers matter: a leading point number, a, b and z.
    Numbers nums;
    NumberScanner scan(rest);
    while (nums.count < 4) {
        const std::optional<NumSpan> n = scan.next();
        if (!n)
            break;
        nums.span[nums.count] = *n;
        nums.v[nums.count++] = num_value(rest.sliced(n->start, n->length));
    }
    std::optional<BulkItem> free_plain;
    if (nums.count >= 2) {
        // A name followed by blanks and a number may be a name written with
        // a space (P 1).
        QStringView name_and_first;
        if (!name.isEmpty()) {
            bool blanks = nums.span[0].start > 0;
            for (qsizetype i = 0; blanks && i < nums.span[0].start; ++i)
                blanks = is_blank_char(rest[i].unicode());
            if (blanks)
                name_and_first = line.first(first_end + nums.span[0].start + nums.span[0].length);
        }
        BulkItem plain;
        const Readings readings(name, nums.v, nums.count, mode);
        std::optional<BulkItem> item = readings.in_area(plain, name_and_first);
        const QString desc = marks.letter ? description(rest) : QString();
        if (item) {
            item->desc = desc;
            return point(std::move(*item));
        }
        plain.desc = desc;
        free_plain = std::move(plain);
    }
    // No reading lies in the area: the labels as written, else the plain
    // rules' reading, which the conversion then refuses with its reason.
    if (labelled)
        return point(std::move(*labelled));
    if (free_plain)
        return point(std::move(*free_plain));
    if (by_columns_plain)
        return point(std::move(*by_columns_plain));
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
    bool done = false;
    for_each_line(text, [&](QStringView raw) {
        if (done || ++lines > LOOKED_AT) {
            done = true;
            return;
        }
        const QStringView line = strip_blank(raw);
        if (line.isEmpty() || line.front() == u'#' || line.size() > BOX_LINE_LIMIT)
            return;
        if (has_ascii_letter(line)) {
            if (std::optional<ColumnLayout> layout = column_header(line, mode)) {
                found = *layout;
                done = true;
                return;
            }
        }
        if (read_line(line, mode, ColumnLayout{}).kind == LineKind::point)
            done = true;
    });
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

// What a piece of a text gives: its points, its skipped lines (numbered
// within the piece) and its number of lines.
struct Piece {
    std::size_t skipped = 0;
    std::vector<qint64> skipped_lines;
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
        } else if (r.kind == LineKind::skipped) {
            if (piece.skipped_lines.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                piece.skipped_lines.push_back(piece.lines);
            ++piece.skipped;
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
