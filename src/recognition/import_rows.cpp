#include "recognition/import_rows.h"

#include "points/number_text.h"

namespace velamira {

QString auto_name(const QString &name, const QString &a, const QString &b, int index)
{
    if (name.trimmed().isEmpty() && (!a.trimmed().isEmpty() || !b.trimmed().isEmpty()))
        return QString::number(index + 1);
    return name;
}

RowTexts imported_texts(const BulkItem &item, BulkMode mode, int index)
{
    const int decimals = mode == BulkMode::Wgs84 ? 8 : 3;
    RowTexts row;
    row.name = item.name;
    row.a = fixed(item.a, decimals);
    row.b = fixed(item.b, decimals);
    if (item.z)
        row.z = fixed(*item.z, 3);
    row.desc = item.desc;
    row.index = index;
    return row;
}

RowTexts as_read(RowTexts row)
{
    for (QString *text : {&row.name, &row.a, &row.b, &row.z, &row.desc})
        *text = text->trimmed();
    return row;
}

} // namespace velamira
