#pragma once
// Lines read by columns: fields separated by tabs, semicolons or commas (the
// program's own CSV, Excel's CSV with decimal commas), and a header that
// names the columns, in Romanian or English, in any order.
#include "recognition/bulk.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>

namespace velamira {

// The separator of a line's fields: a tab when it has one, else a semicolon,
// else a comma; 0 when it has none of them.
char16_t field_separator(QStringView line);

// A line's fields at `separator` (0: at runs of blanks), each without the
// blanks around it and, for a field in double quotes, without its quotes and
// with "" read as ". A quoted field with a doubled quote is stored in
// `storage`, which must outlive the fields.
using Fields = QVarLengthArray<QStringView, 8>;
Fields split_fields(QStringView line, char16_t separator, QStringList &storage);

// The value of a field that is one number as NUM writes it, with a point or
// a comma; nothing for anything else.
std::optional<double> field_number(QStringView field);

// Which column holds what, as a header names them. Columns are counted from
// 0; -1 is none. `a` and `b` are the item's a and b in the header's mode.
struct ColumnLayout {
    char16_t separator = 0; // as field_separator; 0 with blanks between
    int name = -1, a = -1, b = -1, z = -1, desc = -1;
    bool valid() const { return a >= 0 && b >= 0; }
};

// The layout named by `line` when it is a header for `mode`: no field is a
// number, and two of them name the coordinates (E/Est/Y/Easting and
// N/Nord/X/Northing, X being the northing; Lat/Latitudine and
// Lon/Longitudine), or the other mode's coordinates, taken in the order
// written. With blanks between, every field must name a column.
std::optional<ColumnLayout> column_header(QStringView line, BulkMode mode);

// The point of `line` read by `layout`; nothing when its coordinate columns
// are not numbers.
std::optional<BulkItem> read_by_layout(QStringView line, const ColumnLayout &layout);

} // namespace velamira
