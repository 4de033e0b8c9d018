/*
 * Takes a DXF plan either into the point table or on to Google Earth. Both routes read the drawing
 * first and stop with an error box if that fails. The import loads the points into the session
 * under the table's row limit and reports through a warning, an information box or the status
 * line. The export checks that the plan is Stereo70, then leaves the save dialog and the writing
 * to the ExportController.
 */
#include "formats/ui/dxf_controller.h"

#include "base/counted.h"
#include "base/ui/command_action.h"
#include "formats/dxf_points_in.h"
#include "formats/dxf_reader.h"
#include "formats/dxf_to_kml.h"
#include "formats/table_refusal.h"
#include "formats/ui/export_controller.h"
#include "points/table_rows.h"

#include <QFileInfo>

namespace velamira {

namespace {

const QString DXF_ERROR = QStringLiteral("Eroare DXF");

// Both callers take an empty path as no choice and return without a message.
QString choose_dxf(Dialogs &dialogs, const QString &title)
{
    return dialogs.open_file(title, {{QStringLiteral("DXF"), QStringLiteral("*.dxf")},
                                     {QStringLiteral("Toate"), QStringLiteral("*.*")}});
}

} // namespace

DxfController::DxfController(WindowContext &ctx, ExportController &exports)
    : ctx_(ctx), exports_(exports)
{
    act_import_dxf_points = command_action(this, QStringLiteral("Importă puncte din DXF…"),
                                           [this] { import_dxf_points(); });
    act_export_dxf_kml = command_action(this, QStringLiteral("DXF → KML/KMZ (Google Earth)…"),
                                        [this] { export_dxf_kml(); });
}

void DxfController::import_dxf_points()
{
    const QString path = choose_dxf(ctx_.dialogs, QStringLiteral("Importă puncte din DXF"));
    if (!path.isEmpty())
        _import_dxf_path(path);
}

void DxfController::_import_dxf_path(const QString &path)
{
    QString error;
    const std::optional<DxfDrawing> drawing = read_dxf_file(path, &error);
    if (!drawing) {
        ctx_.dialogs.error(DXF_ERROR, error);
        return;
    }
    const AddSummary summary =
        load_dxf_points(ctx_.session, *drawing, std::size_t(TABLE_ROW_LIMIT));
    // A nonzero rows_refused is the total the table would have had, not the number of points
    // turned away: 300 points on top of 20 rows give 320. It is tested before the added count, so
    // a refusal is not reported as a drawing without points.
    if (summary.rows_refused > 0) {
        ctx_.dialogs.warning(
            QStringLiteral("Import DXF"),
            too_many_rows_message(QStringLiteral("Desenul „%1”").arg(QFileInfo(path).fileName()),
                                  QStringLiteral("desenul"), drawing->points.size(),
                                  summary.rows_refused, std::size_t(TABLE_ROW_LIMIT)));
        return;
    }
    const std::size_t loaded = summary.added;
    if (loaded == 0) {
        ctx_.dialogs.info(QStringLiteral("Import DXF"),
                          QStringLiteral("Nu am găsit puncte în desen: nici blocuri (PUNCT sau "
                                         "altele), nici entități POINT."));
        return;
    }
    // The verb agrees with the count: "Încărcat 1 punct", but "Încărcate 2 puncte".
    ctx_.status((loaded == 1 ? QStringLiteral("Încărcat ") : QStringLiteral("Încărcate ")) +
                counted(std::int64_t(loaded), QStringLiteral("punct"), QStringLiteral("puncte")) +
                QStringLiteral(" din DXF (Stereo70)."));
}

void DxfController::export_dxf_kml()
{
    const QString source = choose_dxf(ctx_.dialogs, QStringLiteral("DXF → KML/KMZ (Google Earth)"));
    if (source.isEmpty())
        return;
    QString error;
    const std::optional<DxfDrawing> drawing = read_dxf_file(source, &error);
    if (!drawing) {
        ctx_.dialogs.error(DXF_ERROR, error);
        return;
    }
    // Refused before a file is chosen: a plan that is not Stereo70 asks for none.
    if (const std::optional<QString> refusal = dxf_not_stereo70(*drawing)) {
        ctx_.dialogs.error(DXF_ERROR, *refusal);
        return;
    }
    // Only the last suffix is dropped, so "plan.v2.dxf" offers "plan.v2.kmz".
    exports_.export_plan_drawing(*drawing,
                                 QFileInfo(source).completeBaseName() + QStringLiteral(".kmz"));
}

} // namespace velamira
