/*
 * Sets up the conversion engine and takes a table row from typed text to result text.
 * set_up_engine creates the PROJ operations while the official grid is being searched for.
 * convert_row then checks the texts, has read_point parse them and passes the point to
 * convert_point, whose outcome holds either a record or a reason. result_line and copy_text format
 * such a record.
 */
#include "points/converter.h"

#include "points/number_text.h"

#include <future>

namespace velamira {

bool create_transforms(Converter &converter, QString *error)
{
    converter.fwd = ProjTransform::create("EPSG:4326", "EPSG:3844", error);
    if (converter.fwd)
        converter.rev = ProjTransform::create("EPSG:3844", "EPSG:4326", error);
    // The operations are kept as a pair: when the second cannot be made, the first is dropped as
    // well.
    if (!converter.rev)
        converter.fwd.reset();
    if (converter.ready())
        converter.stereo70_area = crs_area_of_use("EPSG:3844").value_or(GeoArea{});
    return converter.ready();
}

EngineSetup set_up_engine(Converter &engine, const QStringList &dirs, bool find_grid)
{
    // Starting empty leaves no operation or grid of an earlier setup behind.
    engine = Converter{};
    EngineSetup out;
    // Reading the grid takes about as long as PROJ's database: both at once.
    std::future<OfficialSearch> search;
    if (find_grid)
        search = start_official_search(dirs);
    out.ready = create_transforms(engine, &out.proj_error);
    // Without find_grid the future was never started, and calling get on it would be an error.
    if (!out.ready || !find_grid)
        return out;
    OfficialSearch found = search.get();
    out.notes = std::move(found.notes);
    engine.transdat = std::move(found.provider);
    return out;
}

std::optional<Point> read_point(const RowTexts &row, const CoordinateSystem &system)
{
    const std::optional<double> a = read_number(row.a);
    const std::optional<double> b = read_number(row.b);
    if (!a || !b)
        return std::nullopt;
    return point_from_shown(system, *a, *b, row.z.isEmpty() ? std::nullopt : read_number(row.z));
}

RowOutcome convert_point(const Transformation &transformation, const Point &point)
{
    RowOutcome out;
    // `error` is filled through the pointer on failure; the source point is recorded only on
    // success.
    out.kind = transformation.convert(point, out.record.point, &out.error) ? RowOutcome::Converted
                                                                           : RowOutcome::Failed;
    if (out.kind == RowOutcome::Converted)
        out.record.source = point;
    return out;
}

RowOutcome convert_point(const Transformation &transformation, const std::optional<Point> &point)
{
    if (!point) {
        static const QString invalid = QStringLiteral("valori invalide");
        return {RowOutcome::Failed, invalid, {}};
    }
    // Passing a plain Point selects the other overload, so this does not call itself.
    return convert_point(transformation, *point);
}

QString unreadable_height_reason(const QString &z_text)
{
    return QStringLiteral("cota (Z) nu este un număr: „%1”").arg(z_text);
}

RowOutcome convert_row(const Transformation &transformation, const RowTexts &row)
{
    // Tested first, so a row with only a name, height or description is cleared, even when its
    // height is unreadable. When both the height and a coordinate are unreadable, the height is
    // the one reported.
    if (row.a.isEmpty() && row.b.isEmpty())
        return {};
    // A height that does not read is said, not taken as unknown.
    if (!row.z.isEmpty() && !read_number(row.z))
        return {RowOutcome::Failed, unreadable_height_reason(row.z), {}};
    RowOutcome out = convert_point(transformation, read_point(row, transformation.from()));
    if (out.kind == RowOutcome::Converted) {
        // Positions count from 0, so an unnamed row at index 4 is recorded as "5".
        out.record.name = row.name.isEmpty() ? QString::number(row.index + 1) : row.name;
        out.record.desc = row.desc;
    }
    return out;
}

QString result_line(const ResultRecord &r, const CoordinateSystem &system)
{
    const Axis &first = system.axes[0];
    const Axis &second = system.axes[1];
    // One arg call fills all five places at once, so a percent sign in an inserted text is not
    // taken for a place marker.
    QString line = QStringLiteral("%1 →  %2=%3  %4=%5")
                       .arg(QLatin1String(system.name), QLatin1String(first.result_label),
                            fixed(r.point.shown(system, 0), system.decimals),
                            QLatin1String(second.result_label),
                            fixed(r.point.shown(system, 1), system.decimals));
    // The height is copied, not transformed; an unknown one is not shown.
    if (r.point.height)
        line += QStringLiteral("  Z=%1 (copiat)").arg(fixed(*r.point.height, HEIGHT_DECIMALS));
    return line;
}

QString copy_text(const ResultRecord &r, const CoordinateSystem &system)
{
    // Uses the system's shown decimals, as result_line does, so the copied numbers match those on
    // screen. An unknown height leaves no trailing space.
    QString text = r.name + u' ' + fixed(r.point.shown(system, 0), system.decimals) + u' ' +
                   fixed(r.point.shown(system, 1), system.decimals);
    if (r.point.height)
        text += u' ' + fixed(*r.point.height, HEIGHT_DECIMALS);
    return text;
}

} // namespace velamira
