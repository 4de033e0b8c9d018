/*
 * Words the Romanian note on the lines an import skipped. The longer overload takes the note of
 * the shorter one and appends a clause on the ambiguous lines; both get their line numbers through
 * line_list.
 */
#include "recognition/skipped_lines.h"

#include "base/counted.h"

#include <QStringList>

namespace velamira {

namespace {

// "linia 5", "liniile 3, 7, 9", "liniile 1, 2, 3, 4, 5…"
QString line_list(std::size_t count, const std::vector<qint64> &lines)
{
    constexpr std::size_t SHOWN = 5;
    QStringList numbers;
    for (std::size_t i = 0; i < lines.size() && i < SHOWN; ++i)
        numbers << QString::number(lines[i]);
    QString list = numbers.join(QStringLiteral(", "));
    // The mark depends on `count`, not on lines.size(), so `lines` may hold just the first few
    // numbers: 25 skipped lines with five numbers kept give "1, 2, 3, 4, 5…".
    if (count > std::size_t(numbers.size()))
        list += u'…';
    return (count == 1 ? QStringLiteral("linia ") : QStringLiteral("liniile ")) + list;
}

} // namespace

QString skipped_lines_text(std::size_t count, const std::vector<qint64> &lines)
{
    if (count == 0)
        return {};
    return QStringLiteral("%1 (%2)").arg(counted(std::int64_t(count),
                                                 QStringLiteral("linie sărită"),
                                                 QStringLiteral("linii sărite")),
                                         line_list(count, lines));
}

QString skipped_lines_text(std::size_t count, const std::vector<qint64> &lines,
                           std::size_t ambiguous, const std::vector<qint64> &ambiguous_lines)
{
    QString text = skipped_lines_text(count, lines);
    if (ambiguous == 0)
        return text;
    // The clause opens with a comma and goes on from `text`, so it reads right only when the
    // ambiguous lines are also counted in `count`, which then is not 0.
    return text + QStringLiteral(", dintre care %1 (%2): numărul de la început poate fi numărul "
                                 "punctului sau prima coordonată; scrie numărul cu o literă (P25) "
                                 "sau adaugă cota")
                      .arg(ambiguous == 1
                               ? QStringLiteral("una ambiguă")
                               : counted(std::int64_t(ambiguous), QStringLiteral("ambiguă"),
                                         QStringLiteral("ambigue")),
                           line_list(ambiguous, ambiguous_lines));
}

} // namespace velamira
