#pragma once
// Discovery of many points in free text, one point per line.
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <vector>

namespace velamira {

// What the text holds: latitude and longitude, or Stereo70 coordinates.
enum class BulkMode { Wgs84, Stereo };

// "wgs84" or "stereo"; anything else has no mode.
std::optional<BulkMode> bulk_mode_from_name(QStringView name);

// One discovered point. In mode Wgs84 `a` is the latitude and `b` the
// longitude; in mode Stereo both are the coordinates in the order written.
struct BulkItem {
    QString name;
    double a = 0;
    double b = 0;
    std::optional<double> z;
    QString desc;
    // The text of a height column (named by a header) that is not a number:
    // the point is kept, and fails to convert with the reason, as a row
    // whose Z cannot be read fails.
    QString z_text;
};

// Plausible latitude and longitude.
bool _looks_wgs(double a, double b);
// Plausible Stereo70 coordinates: both magnitudes within 100000..1000000 m.
bool _looks_stereo(double a, double b);

// The points of `text`, one per line that holds one, in line order. Blank
// lines, lines beginning with # and lines with fewer than two numbers give
// nothing. An unpaired surrogate reads as U+FFFD.
std::vector<BulkItem> parse_bulk(QStringView text, BulkMode mode);

// The points of a text and the lines that held none: not blank, no comment
// (#), no header naming the columns, yet no point either.
struct BulkDiscovery {
    static constexpr std::size_t KEPT_LINE_NUMBERS = 100;
    std::vector<BulkItem> items;
    std::size_t skipped = 0;           // how many such lines
    std::vector<qint64> skipped_lines; // the first of them, numbered from 1
    // Among them, lines read two ways that both give a point in the area
    // (see LineKind::ambiguous): how many, and the first of them.
    std::size_t ambiguous = 0;
    std::vector<qint64> ambiguous_lines;
};
BulkDiscovery discover_bulk(QStringView text, BulkMode mode);

struct ColumnLayout;

// The same, with the columns named by `layout` rather than by a header of
// the text itself (a text read in pieces has its header in the first).
BulkDiscovery discover_bulk(QStringView text, BulkMode mode, const ColumnLayout &layout);

// The header of `text` (see column_header in columns.h): the first one
// before the first line that holds a point, among its first lines.
ColumnLayout find_column_layout(QStringView text, BulkMode mode);

// What one line gives. `line` holds no line break; `layout` is the text's
// header, or an empty layout.
// A line is ambiguous when a leading whole number could be the point's
// number or its first coordinate and both readings give a point in the area
// ("25 46.6 26.95": point 25, or longitude 25 with a height of 26.95 m):
// no point is taken from it.
enum class LineKind { point, ignored, skipped, ambiguous };
struct LineReading {
    LineKind kind = LineKind::ignored;
    BulkItem item; // for a point
};
LineReading read_bulk_line(QStringView line, BulkMode mode, const ColumnLayout &layout);
// The same, the point written into `item`, which must come empty (as
// default-constructed) and is left unspecified for a line without a point:
// a list of points is read into its own last entry.
LineKind read_bulk_line(QStringView line, BulkMode mode, const ColumnLayout &layout,
                        BulkItem &item);

// The point of one line, as parse_bulk finds it there; `line` holds no line
// break. Without the text around it the line has no header.
std::optional<BulkItem> parse_bulk_line(QStringView line, BulkMode mode);

} // namespace velamira
