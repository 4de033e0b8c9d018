#include "points/converter.h"

#include "points/number_text.h"

namespace velamira {

bool Converter::wgs_to_stereo(ProjPoint lon_lat, ProjPoint &east_north, QString *error) const
{
    if (!fwd->apply(lon_lat, east_north, error))
        return false;
    if (transdat_active())
        east_north = transdat->refine(east_north);
    return true;
}

bool Converter::stereo_to_wgs(ProjPoint east_north, ProjPoint &lon_lat, QString *error) const
{
    if (transdat_active())
        east_north = transdat->unrefine(east_north);
    return rev->apply(east_north, lon_lat, error);
}

bool create_transforms(Converter &converter, QString *error)
{
    converter.fwd = ProjTransform::create("EPSG:4326", "EPSG:3844", error);
    if (converter.fwd)
        converter.rev = ProjTransform::create("EPSG:3844", "EPSG:4326", error);
    if (!converter.rev)
        converter.fwd.reset();
    return converter.ready();
}

RowOutcome convert_row(const Converter &converter, const RowTexts &row, Direction direction)
{
    RowOutcome out;
    if (row.a.isEmpty() && row.b.isEmpty())
        return out;

    const auto a = read_number(row.a);
    const auto b = read_number(row.b);
    if (!a || !b) {
        out.kind = RowOutcome::Failed;
        out.line = QStringLiteral("✕ valori invalide");
        return out;
    }
    const double z = row.z.isEmpty() ? 0.0 : read_number(row.z).value_or(0.0);
    const QString name = row.name.isEmpty() ? QString::number(row.index + 1) : row.name;
    const QString zs = fixed(z, 3);

    QString error;
    ProjPoint p;
    if (direction == Direction::wgs2st) {
        if (!converter.wgs_to_stereo({*b, *a}, p, &error)) {
            out.kind = RowOutcome::Failed;
            out.line = QStringLiteral("✕ ") + error;
            return out;
        }
        const QString e = fixed(p.x, 3), n = fixed(p.y, 3);
        out.line = QStringLiteral("Stereo70 →  Est(X)=%1  Nord(Y)=%2  Z=%3").arg(e, n, zs);
        out.copy = name + u' ' + e + u' ' + n + u' ' + zs;
        out.record = {name, p.x, p.y, z, row.desc};
    } else {
        if (!converter.stereo_to_wgs({*a, *b}, p, &error)) {
            out.kind = RowOutcome::Failed;
            out.line = QStringLiteral("✕ ") + error;
            return out;
        }
        const QString lat = fixed(p.y, 8), lon = fixed(p.x, 8);
        out.line = QStringLiteral("WGS84 →  Lat=%1  Lon=%2  Z=%3").arg(lat, lon, zs);
        out.copy = name + u' ' + lat + u' ' + lon + u' ' + zs;
        out.record = {name, p.y, p.x, z, row.desc};
    }
    out.kind = RowOutcome::Converted;
    return out;
}

} // namespace velamira
