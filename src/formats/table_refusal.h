#pragma once
// Why the window does not load a project's or a drawing's points into its
// table: they would leave it with more rows than it takes (rows_refused).
#include <QString>
#include <cstddef>

namespace velamira {

// `what` names the file ("Proiectul „x.kmz”"), `it` how the advice names it
// ("proiectul"); the file holds `points` points and the table would have had
// `rows` rows holding one, more than `limit`. Rows the table already holds
// are said when there are any.
QString too_many_rows_message(const QString &what, const QString &it, std::size_t points,
                              std::size_t rows, std::size_t limit);

} // namespace velamira
