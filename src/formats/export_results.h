#pragma once
// Saving the results of a session's last conversion: as TXT or CSV, as a DXF
// point drawing, or as KML/KMZ placemarks. The window's export commands and
// velamira-cli write their files through these functions; each caller asks for
// the path and tells the user, then records the path as the last saved file.
#include "formats/kml_writer.h"
#include "formats/output_forms.h"
#include "formats/result_source.h"
#include "points/converter.h"
#include "points/session.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace velamira {

// Stereo70 back to WGS84 with `to_wgs`, a transformation from Stereo70.
// Nothing for a point that cannot be converted, and for every point when
// the PROJ transformations are missing.
StereoToWgs stereo_to_wgs_with(const Transformation &to_wgs);

// The placemarks of the session's results: after WGS84 -> Stereo70 turned
// back to WGS84 through stereo_to_wgs_with (a result that cannot be is left
// out); after Stereo70 -> WGS84 taken over as they are.
std::vector<KmlExportPoint> session_kml_points(const Session &session, const Converter &converter);

// Whether at least one result would become a placemark (see
// session_kml_points); it stops at the first that does.
bool has_placeable_point(const Session &session, const Converter &converter);

struct ExportOutcome {
    enum Status {
        Written,
        NothingToWrite, // no file made; error is NOTHING_TO_EXPORT or NO_VALID_POINT
        Failed,         // the file could not be written; error says why
    };
    Status status = Failed;
    std::size_t points = 0; // the points in the file
    QString error;

    bool written() const { return status == Written; }
};

// Writes the placemarks as KML or KMZ, by the path's ending. The icon of the
// placemarks is served from `icon_host` (see kml_icon_host()).
ExportOutcome export_kml_points(const std::vector<KmlExportPoint> &points, const QString &path,
                                const QString &icon_host);

// Writes the session's results to `path` as `kind` asks (in the form the
// path's ending picks among the kind's, see output_forms.h), creating or
// replacing the file; a file already there stays whole when the write fails.
// `converter` and `icon_host` serve the Kml kind only. Nothing is written,
// with the message in `error`, when there is no result ("Niciun punct de
// exportat.") or, for Kml, no result can be placed ("Niciun punct valid."),
// or when the file cannot be written. The session is not changed.
ExportOutcome export_results(const Session &session, ExportKind kind, const QString &path,
                             const Converter &converter, const QString &icon_host);
// The same in `form`, one of the kind's forms, chosen by more than the
// path's ending (CSV for Excel is a .csv too).
ExportOutcome export_results(const Session &session, ExportKind kind, OutputForm form,
                             const QString &path, const Converter &converter,
                             const QString &icon_host);

// What an export of results needs to know beside them: their system, the
// order Stereo70 text is written in, and whether the official
// transformation is chosen (a KML of Stereo70 results turns points back).
struct ResultsContext {
    const CoordinateSystem *system;
    AxisOrder stereo_order;
    bool use_transdat;
    static ResultsContext of(const Session &session);
};

// The same export from results held elsewhere than in a session (the
// command line packs millions of them), in `context`.
ExportOutcome export_results(const ResultSource &results, const ResultsContext &context,
                             ExportKind kind, const QString &path, const Converter &converter,
                             const QString &icon_host);
ExportOutcome export_results(const ResultSource &results, const ResultsContext &context,
                             ExportKind kind, OutputForm form, const QString &path,
                             const Converter &converter, const QString &icon_host);

// The messages of an export without anything to write.
inline const QString NOTHING_TO_EXPORT = QStringLiteral("Niciun punct de exportat.");
inline const QString NO_VALID_POINT = QStringLiteral("Niciun punct valid.");

} // namespace velamira
