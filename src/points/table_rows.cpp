/*
 * Sums the incoming points and the session's non-blank rows, then tests the total against the
 * limit.
 */
#include "points/table_rows.h"

namespace velamira {

std::size_t rows_refused(const Session &session, std::size_t points, std::size_t row_limit)
{
    if (points == 0)
        return 0;
    std::size_t rows = points;
    for (const auto &row : session.rows())
        rows += row->blank() ? 0 : 1;
    // A total equal to row_limit still passes.
    return rows > row_limit ? rows : 0;
}

} // namespace velamira
