#include "formats/export_results.h"

#include "formats/dxf_points.h"
#include "formats/text_export.h"

namespace velamira {

StereoToWgs stereo_to_wgs_with(const Converter &converter, bool use_transdat)
{
    return [&converter, use_transdat](double east, double north) -> std::optional<ProjPoint> {
        ProjPoint lon_lat;
        if (!converter.rev ||
            !converter.stereo_to_wgs({east, north}, lon_lat, use_transdat, nullptr))
            return std::nullopt;
        return lon_lat;
    };
}

std::vector<KmlExportPoint> session_kml_points(const Session &session, const Converter &converter)
{
    return kml_export_points(session.results(), session.is_wgs_mode(),
                             stereo_to_wgs_with(converter, session.use_transdat()));
}

bool has_placeable_point(const Session &session, const Converter &converter)
{
    const bool wgs_mode = session.is_wgs_mode();
    const StereoToWgs to_wgs = stereo_to_wgs_with(converter, session.use_transdat());
    for (const ResultRecord &r : session.results()) {
        if (!kml_export_points({r}, wgs_mode, to_wgs).empty())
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
        written = write_results_text(results, session.is_wgs_mode(), path, &out.error);
        break;
    case ExportKind::Dxf: written = write_points_dxf(results, path, &out.error); break;
    case ExportKind::Kml:
        return export_kml_points(session_kml_points(session, converter), path, icon_host);
    case ExportKind::KmlDrawing: // drawn from a KML project, not from results
        out.error = QStringLiteral("Rezultatele nu se exportă ca proiect KML.");
        break;
    }
    if (written)
        out = {ExportOutcome::Written, results.size(), {}};
    return out;
}

} // namespace velamira
