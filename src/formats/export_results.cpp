#include "formats/export_results.h"

#include "formats/device_write.h"
#include "formats/dxf_points.h"
#include "formats/text_export.h"

namespace velamira {

StereoToWgs stereo_to_wgs_with(const Transformation &to_wgs)
{
    return [to_wgs](const Point &stereo) -> std::optional<Point> {
        Point wgs;
        if (!to_wgs.convert(stereo, wgs, nullptr))
            return std::nullopt;
        return wgs;
    };
}

std::vector<KmlExportPoint> session_kml_points(const Session &session, const Converter &converter)
{
    return kml_export_points(session.results(), session.target_system(),
                             stereo_to_wgs_with(chosen_transformation(converter, Direction::st2wgs,
                                                                      session.use_transdat())));
}

bool has_placeable_point(const Session &session, const Converter &converter)
{
    const CoordinateSystem &system = session.target_system();
    const StereoToWgs to_wgs = stereo_to_wgs_with(
        chosen_transformation(converter, Direction::st2wgs, session.use_transdat()));
    for (const ResultRecord &r : session.results()) {
        if (kml_wgs_point(r, system, to_wgs))
            return true;
    }
    return false;
}

ExportOutcome export_kml_points(const std::vector<KmlExportPoint> &points, const QString &path,
                                const QString &icon_host)
{
    if (points.empty())
        return {ExportOutcome::NothingToWrite, 0, NO_VALID_POINT};
    ExportOutcome out;
    if (write_kml(_build_kml(points, icon_host), path, &out.error))
        out = {ExportOutcome::Written, points.size(), {}};
    return out;
}

// The placemarks made and saved chunk by chunk, never held all at once.
static ExportOutcome export_results_kml(const Session &session, const QString &path,
                                        const Converter &converter, const QString &icon_host)
{
    if (!has_placeable_point(session, converter))
        return {ExportOutcome::NothingToWrite, 0, NO_VALID_POINT};
    const StereoToWgs to_wgs = stereo_to_wgs_with(
        chosen_transformation(converter, Direction::st2wgs, session.use_transdat()));
    const KmlForm form = kml_form(output_form_for_path(ExportKind::Kml, path));
    ExportOutcome out;
    std::size_t placed = 0;
    const bool written = write_to_path(
        path,
        [&](QIODevice *device, QString *inner) {
            return write_results_kml(session.results(), session.target_system(), to_wgs, icon_host,
                                     form, device, inner, &placed);
        },
        &out.error);
    if (written)
        out = {ExportOutcome::Written, placed, {}};
    return out;
}

ExportOutcome export_results(const Session &session, ExportKind kind, const QString &path,
                             const Converter &converter, const QString &icon_host)
{
    const ResultList &results = session.results();
    if (results.empty())
        return {ExportOutcome::NothingToWrite, 0, NOTHING_TO_EXPORT};
    ExportOutcome out;
    bool written = false;
    switch (kind) {
    case ExportKind::Text:
        written = write_results_text(results, session.target_system(), path, &out.error,
                                     session.stereo_order());
        break;
    case ExportKind::Dxf:
        written = write_points_dxf(results, path, &out.error, session.target_system());
        break;
    case ExportKind::Kml: return export_results_kml(session, path, converter, icon_host);
    case ExportKind::KmlDrawing: // drawn from a KML project, not from results
        out.error = QStringLiteral("Rezultatele nu se exportă ca proiect KML.");
        break;
    case ExportKind::PlanDrawing: // drawn from a DXF plan, not from results
        out.error = QStringLiteral("Rezultatele nu se exportă ca plan DXF.");
        break;
    }
    if (written)
        out = {ExportOutcome::Written, results.size(), {}};
    return out;
}

} // namespace velamira
