#include "recognition/skipped_lines.h"

#include "base/counted.h"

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
    return QStringLiteral("%1 (%2 %3)")
        .arg(counted(std::int64_t(count), QStringLiteral("linie sărită"),
                     QStringLiteral("linii sărite")),
             count == 1 ? QStringLiteral("linia") : QStringLiteral("liniile"), list);
}

} // namespace velamira
