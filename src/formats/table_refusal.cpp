/*
 * Builds the Romanian warning for points that would overfill the table. Both wordings share the
 * counts and the advice text, and the row total decides whether rows already in the table are
 * mentioned.
 */
#include "formats/table_refusal.h"

#include "base/counted.h"

namespace velamira {

QString too_many_rows_message(const QString &what, const QString &it, std::size_t points,
                              std::size_t rows, std::size_t limit)
{
    const auto in_rows = [](std::size_t n) {
        return counted(std::int64_t(n), QStringLiteral("rând"), QStringLiteral("rânduri"));
    };
    const QString held =
        counted(std::int64_t(points), QStringLiteral("punct"), QStringLiteral("puncte"));
    // What follows "împarte".
    const QString advice = QStringLiteral("%1 sau convertește-l cu velamira-cli convert, care nu "
                                          "are această limită.")
                               .arg(it);
    // No more rows than points means no earlier rows to report. Otherwise rows - points is their
    // number, which this test also keeps from wrapping below zero: 320 rows for 300 points give
    // 20.
    if (rows <= points)
        return QStringLiteral("%1 are %2; tabelul ține cel mult %3. Împarte %4")
            .arg(what, held, in_rows(limit), advice);
    return QStringLiteral("%1 are %2, iar tabelul are deja %3; împreună ar fi %4, dar tabelul "
                          "ține cel mult %5. Golește tabelul, împarte %6")
        .arg(what, held,
             counted(std::int64_t(rows - points), QStringLiteral("rând completat"),
                     QStringLiteral("rânduri completate")),
             in_rows(rows), in_rows(limit), advice);
}

} // namespace velamira
