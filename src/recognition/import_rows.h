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

} // namespace velamira
