#pragma once
// How discovered points become table rows: the texts the import writes into a
// row and the name a row without one receives. The window's import and the
// command line's conversion both go through these, so both read the same
// (rounded) values and give the same names.
#include "points/converter.h"
#include "recognition/bulk.h"

#include <QString>

namespace velamira {

// The name _autoname gives a row at position `index` (from 0): its own name
// when it has one or when both coordinates are empty, else index + 1.
QString auto_name(const QString &name, const QString &a, const QString &b, int index);

// The texts the import writes into a row for `item`: A and B with 8 decimals
// in mode Wgs84 and 3 in mode Stereo, Z with 3 or empty, the name and the
// description as found. The name stays as discovered (possibly empty).
RowTexts imported_texts(const BulkItem &item, BulkMode mode, int index);

// The texts as the table gives them back to the conversion: each trimmed.
RowTexts as_read(RowTexts row);

// What convert_row gives for as_read(imported_texts(item, mode, index)), the
// mode being the one `direction` reads (Wgs84 for wgs2st), found without
// making the texts: the numbers are rounded and read back exactly as through
// them. The name and description are left to the caller.
struct ItemOutcome {
    bool converted = false;
    QString reason; // why not: the failed row's text without its mark
    double c1 = 0, c2 = 0, z = 0;
};
ItemOutcome convert_item(const Converter &converter, const BulkItem &item, Direction direction,
                         bool use_transdat);

} // namespace velamira
