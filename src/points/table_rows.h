#pragma once
// The most rows holding a point the window's table takes, and the one rule
// every import into the window (text, KML/KMZ, DXF) follows with it: one
// that would leave more is refused whole. The command line converts without
// a table and has no such limit, so the imports take the limit as a value.
#include "points/session.h"

#include <QtGlobal>
#include <cstddef>

namespace velamira {

// Each row costs the window about 1.4 KB (the row, its conversion and its
// export, and a line of the bulk box, which takes as many lines), so that a
// table this full, beside 64 MiB of text, stays within 1 GB.
inline constexpr qsizetype TABLE_ROW_LIMIT = 300000;

// The rows holding a point the table would have once `points` more are
// added, when that is more than `row_limit`; 0 when the import may go on.
// The rows counted are those with a name, A or B (the blank ones go before
// an import adds its points); adding no point is never refused.
std::size_t rows_refused(const Session &session, std::size_t points, std::size_t row_limit);

} // namespace velamira
