#pragma once
// The one way points enter the session's table: pasted from a map, found in
// text or a file, read from a KML/KMZ project or, later, from a drawing or
// columns of a file. Each reader gives a list of incoming points; this adds
// them as rows, names the rows without a name and reports what it skipped.
#include "points/point.h"
#include "points/session.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace velamira {

struct IncomingPoint {
    QString name; // empty: the row is named once it is in the table
    Point point;  // in the list's system
    QString desc;
    QString z_text = {}; // a height that is not a number, written into Z as it is
};

struct IncomingPoints {
    SystemId system = SystemId::wgs84;
    std::vector<IncomingPoint> points;
    std::size_t skipped = 0; // what the reader found but could not take
    // Where: the first of the skipped lines or records, numbered from 1.
    std::vector<qint64> skipped_lines;
    std::size_t ambiguous = 0; // among them, lines that could be read two ways
    std::vector<qint64> ambiguous_lines;
};

enum class Placement {
    // Appended after the blank rows are removed (one stays when all are).
    append_after_blank_rows_go,
    // Appended after the rows as they are.
    append,
    // The first point fills the row `into_row`: A and B always, the height
    // and the description only when the point has them, the name only when
    // the row has none.
    into_row,
};

struct AddSummary {
    std::size_t added = 0;               // points that became or filled a row
    std::size_t skipped = 0;             // points the reader skipped
    std::vector<qint64> skipped_lines;   // as the reader gave them
    std::size_t ambiguous = 0;           // as the reader gave them
    std::vector<qint64> ambiguous_lines; // the same
    int first_row = -1;                  // the row of the first point, -1 when none
    // Nothing added: the table would have had this many rows, too many.
    std::size_t rows_refused = 0;
};

// Adds `incoming` to the session as `placement` says, each point's A and B
// its two values in the order its system shows them, with the decimals
// that system keeps of a point read (coordinate_text). The direction is left as it is. Then every
// row that has A or B but no name is named: its position + 1, or, when another row already has that
// name, the next number no row has, so that the names given are unique. Nothing changes when there
// is no point. The table is refreshed once.
AddSummary add_points(Session &session, const IncomingPoints &incoming,
                      Placement placement = Placement::append_after_blank_rows_go,
                      int into_row = -1);

// The texts add_points writes into a row for the value `value` of a point
// in `system` (a coordinate: its kept decimals, trailing zeros dropped down
// to its shown decimals), and for a height.
QString coordinate_text(double value, const CoordinateSystem &system);
QString height_text(double height);

// The point a row holds once add_points wrote `point` (in `system`) into
// it and Convert reads the texts back: the numbers rounded to the texts'
// decimals, found without making the texts. Nothing when a text would not
// read back (an infinite value); a height that would not is unknown.
std::optional<Point> as_stored(const Point &point, const CoordinateSystem &system);

// Makes the table read points of `system` before they are added (a map's
// WGS84 location while the direction is Stereo70 -> WGS84): when the rows
// read another system and none holds a value, the direction is switched;
// when some row does, nothing changes and false is returned with the reason
// in *why. True when the table reads `system`.
bool direction_for_incoming(Session &session, SystemId system, QString *why);

// The naming step alone.
void name_unnamed_rows(Session &session);

// The naming rule, for a list of `count` points of which some have names:
// a point without one is numbered by its position + 1, or, when that number
// is taken, by the next number that is not. A number is taken by a name
// that is that number written as the rule writes it (see name_number), or
// by an earlier point the rule numbered.
class PointNumbering {
public:
    explicit PointNumbering(std::size_t count) : taken_(2 * count + 2, false) {}
    // Marks the number `name` is, if any, as taken.
    void take(const QString &name);
    // Marks `number` as taken.
    void take(std::size_t number);
    // The number of the unnamed point at `position`, taken from now on.
    // Positions must be asked for in increasing order.
    std::size_t number_for(std::size_t position);

private:
    // Only numbers up to twice the points can ever be given.
    std::vector<bool> taken_;
};

// The number `name` (trimmed) is when it is written as the naming rule
// writes numbers (decimal digits, no sign, no leading zero); 0 otherwise.
std::size_t name_number(const QString &name);

} // namespace velamira
