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

ItemOutcome convert_item(const Converter &converter, const BulkItem &item, Direction direction,
                         bool use_transdat)
{
    const bool wgs = direction == Direction::wgs2st;
    const int decimals = wgs ? 8 : 3;
    ItemOutcome out;
    const std::optional<double> a = fixed_read_back(item.a, decimals);
    const std::optional<double> b = fixed_read_back(item.b, decimals);
    if (!a || !b) {
        static const QString invalid = QStringLiteral("valori invalide");
        out.reason = invalid;
        return out;
    }
    out.z = item.z ? fixed_read_back(*item.z, 3).value_or(0.0) : 0.0;
    ProjPoint p;
    const bool ok = wgs ? converter.wgs_to_stereo({*b, *a}, p, use_transdat, &out.reason)
                        : converter.stereo_to_wgs({*a, *b}, p, use_transdat, &out.reason);
    if (!ok)
        return out;
    out.converted = true;
    out.c1 = wgs ? p.x : p.y;
    out.c2 = wgs ? p.y : p.x;
    return out;
}

} // namespace velamira
