#include "recognition/skipped_lines.h"

#include <QStringList>

namespace velamira {

QString skipped_lines_text(std::size_t count, const std::vector<qint64> &lines)
{
    if (count == 0)
        return {};
    constexpr std::size_t SHOWN = 5;
    QStringList numbers;
    for (std::size_t i = 0; i < lines.size() && i < SHOWN; ++i)
        numbers << QString::number(lines[i]);
    QString list = numbers.join(QStringLiteral(", "));
    if (count > std::size_t(numbers.size()))
        list += u'…';
    if (count == 1)
        return QStringLiteral("1 linie sărită (linia %1)").arg(list);
    // Romanian puts "de" after a number unless its last two digits are 1 to 19.
    const std::size_t last_two = count % 100;
    const QString of = last_two >= 1 && last_two <= 19 ? QString() : QStringLiteral("de ");
    return QStringLiteral("%1 %2linii sărite (liniile %3)").arg(count).arg(of, list);
}

} // namespace velamira
