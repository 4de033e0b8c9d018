#include "points/converter.h"

#include "points/number_text.h"

namespace velamira {

namespace {

bool outside_area(QString *error)
{
    if (error)
        *error = QStringLiteral("punct în afara zonei de utilizare a Stereo70 (România)");
    return false;
}

} // namespace

bool Converter::wgs_to_stereo(ProjPoint lon_lat, ProjPoint &east_north, bool use_transdat,
                              QString *error) const
{
    if (transdat_active(use_transdat))
        return transdat->official->forward(lon_lat, east_north, error);
    if (!fwd->apply(lon_lat, east_north, error))
        return false;
    return stereo70_area.contains(lon_lat) || outside_area(error);
}

bool Converter::stereo_to_wgs(ProjPoint east_north, ProjPoint &lon_lat, bool use_transdat,
                              QString *error) const
{
    if (transdat_active(use_transdat))
        return transdat->official->reverse(east_north, lon_lat, error);
    if (!rev->apply(east_north, lon_lat, error))
        return false;
    return stereo70_area.contains(lon_lat) || outside_area(error);
}

bool create_transforms(Converter &converter, QString *error)
{
    converter.fwd = ProjTransform::create("EPSG:4326", "EPSG:3844", error);
    if (converter.fwd)
        converter.rev = ProjTransform::create("EPSG:3844", "EPSG:4326", error);
    if (!converter.rev)
        converter.fwd.reset();
    if (converter.ready())
        converter.stereo70_area = crs_area_of_use("EPSG:3844").value_or(GeoArea{});
    return converter.ready();
}

RowOutcome convert_row(const Converter &converter, const RowTexts &row, Direction direction,
                       bool use_transdat)
{
    RowOutcome out;
    if (row.a.isEmpty() && row.b.isEmpty())
        return out;

    const auto a = read_number(row.a);
    const auto b = read_number(row.b);
    if (!a || !b) {
        static const QString invalid = QStringLiteral("✕ valori invalide");
        out.kind = RowOutcome::Failed;
        out.error = invalid;
        return out;
    }
    const double z = row.z.isEmpty() ? 0.0 : read_number(row.z).value_or(0.0);
    QString error;
    ProjPoint p;
    const bool ok = direction == Direction::wgs2st
                        ? converter.wgs_to_stereo({*b, *a}, p, use_transdat, &error)
                        : converter.stereo_to_wgs({*a, *b}, p, use_transdat, &error);
    if (!ok) {
        out.kind = RowOutcome::Failed;
        out.error = QStringLiteral("✕ ") + error;
        return out;
    }
    out.kind = RowOutcome::Converted;
    out.record.name = row.name.isEmpty() ? QString::number(row.index + 1) : row.name;
    // Stereo70 results are (easting, northing); WGS84 ones (latitude, longitude).
    out.record.c1 = direction == Direction::wgs2st ? p.x : p.y;
    out.record.c2 = direction == Direction::wgs2st ? p.y : p.x;
    out.record.z = z;
    out.record.desc = row.desc;
    return out;
}

QString result_line(const ResultRecord &r, Direction direction)
{
    if (direction == Direction::wgs2st)
        return QStringLiteral("Stereo70 →  Est(X)=%1  Nord(Y)=%2  Z=%3")
            .arg(fixed(r.c1, 3), fixed(r.c2, 3), fixed(r.z, 3));
    return QStringLiteral("WGS84 →  Lat=%1  Lon=%2  Z=%3")
        .arg(fixed(r.c1, 8), fixed(r.c2, 8), fixed(r.z, 3));
}

QString copy_text(const ResultRecord &r, Direction direction)
{
    const int decimals = direction == Direction::wgs2st ? 3 : 8;
    return r.name + u' ' + fixed(r.c1, decimals) + u' ' + fixed(r.c2, decimals) + u' ' +
           fixed(r.z, 3);
}

} // namespace velamira
