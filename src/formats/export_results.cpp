/*
 * Saves conversion results and sums up the attempt in an ExportOutcome. The overloads that take a
 * session or leave out the form fill in what is missing and end in the last export_results, which
 * picks the writer by kind. Text and DXF go straight to their writers, while KML first looks for
 * one result that has a WGS84 position, so that a file is started only when a placemark can go in
 * it. An outcome starts out as Failed and is replaced as a whole once the writer reports success,
 * so a message left by a writer survives only on failure.
 */
#include "formats/export_results.h"

#include "formats/device_write.h"
#include "formats/dxf_points.h"
#include "formats/text_export.h"

namespace velamira {

StereoToWgs stereo_to_wgs_with(const Transformation &to_wgs)
{
    // The transformation is captured by value, so the function does not depend on the caller's
    // reference. A failed conversion shows only as an empty optional, with no reason given.
    return [to_wgs](const Point &stereo) -> std::optional<Point> {
        Point wgs;
        if (!to_wgs.convert(stereo, wgs, nullptr))
            return std::nullopt;
        return wgs;
    };
}

std::vector<KmlExportPoint> session_kml_points(const Session &session, const Converter &converter)
{
    // The way back to WGS84 is chosen whichever direction the session converted in; the target
    // system passed beside it tells whether the results need it.
    return kml_export_points(session.results(), session.target_system(),
                             stereo_to_wgs_with(chosen_transformation(converter, Direction::st2wgs,
                                                                      session.use_transdat())));
}

namespace {

StereoToWgs results_to_wgs(const ResultsContext &context, const Converter &converter)
{
    return stereo_to_wgs_with(
        chosen_transformation(converter, Direction::st2wgs, context.use_transdat));
}

// Costs one conversion when the first result can be placed, but goes through the whole source when
// none can.
bool has_placeable(const ResultSource &results, const ResultsContext &context,
                   const StereoToWgs &to_wgs)
{
    ResultRecord scratch;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (kml_wgs_point(results.at(i, scratch), *context.system, to_wgs))
            return true;
    }
    return false;
}

// The placemarks made and saved chunk by chunk, never held all at once.
ExportOutcome export_results_kml(const ResultSource &results, const ResultsContext &context,
                                 const QString &path, const Converter &converter,
                                 const QString &icon_host)
{
    const StereoToWgs to_wgs = results_to_wgs(context, converter);
    // Asked before write_to_path, so that a file already at `path` is not replaced by one without
    // placemarks.
    if (!has_placeable(results, context, to_wgs))
        return {ExportOutcome::NothingToWrite, 0, NO_VALID_POINT};
    const KmlForm form = kml_form(output_form_for_path(ExportKind::Kml, path));
    ExportOutcome out;
    // Counted by the writer, since results.size() would include the results that have no WGS84
    // position.
    std::size_t placed = 0;
    const bool written = write_to_path(
        path,
        [&](QIODevice *device, QString *inner) {
            return write_results_kml(results, *context.system, to_wgs, icon_host, form, device,
                                     inner, &placed);
        },
        &out.error);
    if (written)
        out = {ExportOutcome::Written, placed, {}};
    return out;
}

} // namespace

ResultsContext ResultsContext::of(const Session &session)
{
    // Only the address of the target system is kept: the session must outlive the context.
    return {&session.target_system(), session.stereo_order(), session.use_transdat()};
}

bool has_placeable_point(const Session &session, const Converter &converter)
{
    const ResultsContext context = ResultsContext::of(session);
    return has_placeable(ResultListSource(session.results()), context,
                         results_to_wgs(context, converter));
}

ExportOutcome export_kml_points(const std::vector<KmlExportPoint> &points, const QString &path,
                                const QString &icon_host)
{
    if (points.empty())
        return {ExportOutcome::NothingToWrite, 0, NO_VALID_POINT};
    ExportOutcome out;
    // The whole document is built in memory before it is written, unlike in export_results_kml.
    if (write_kml(_build_kml(points, icon_host), path, &out.error))
        out = {ExportOutcome::Written, points.size(), {}};
    return out;
}

ExportOutcome export_results(const Session &session, ExportKind kind, const QString &path,
                             const Converter &converter, const QString &icon_host)
{
    return export_results(session, kind, output_form_for_path(kind, path), path, converter,
                          icon_host);
}

ExportOutcome export_results(const Session &session, ExportKind kind, OutputForm form,
                             const QString &path, const Converter &converter,
                             const QString &icon_host)
{
    // The temporary source lives until the call returns, which is long enough because the export
    // is finished by then.
    return export_results(ResultListSource(session.results()), ResultsContext::of(session), kind,
                          form, path, converter, icon_host);
}

ExportOutcome export_results(const ResultSource &results, const ResultsContext &context,
                             ExportKind kind, const QString &path, const Converter &converter,
                             const QString &icon_host)
{
    return export_results(results, context, kind, output_form_for_path(kind, path), path, converter,
                          icon_host);
}

ExportOutcome export_results(const ResultSource &results, const ResultsContext &context,
                             ExportKind kind, OutputForm form, const QString &path,
                             const Converter &converter, const QString &icon_host)
{
    // Checked before the kind, so an empty source gives this message for KML too, and never
    // NO_VALID_POINT.
    if (results.size() == 0)
        return {ExportOutcome::NothingToWrite, 0, NOTHING_TO_EXPORT};
    ExportOutcome out;
    bool written = false;
    switch (kind) {
    case ExportKind::Text:
        written = write_results_text(results, *context.system, text_form(form), path, &out.error,
                                     context.stereo_order);
        break;
    case ExportKind::Dxf:
        written = write_points_dxf(results, path, &out.error, *context.system);
        break;
    // Returns its own outcome, because its count may be lower than the results.size() reported
    // below for the other kinds.
    case ExportKind::Kml: return export_results_kml(results, context, path, converter, icon_host);
    // For this kind and the next, `written` stays false: the outcome is Failed with 0 points, and
    // the path is not touched.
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
