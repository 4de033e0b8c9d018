/*
 * Reads a KML/KMZ project and lets the user send it whole into a Stereo70 DXF drawing or load only
 * its points into the table. The parsed features stay in _import_kml_path and go by reference to
 * whichever step the answer picks, so the file is read once. The table route goes through the
 * session under the row limit; the drawing route is carried out by the ExportController.
 */
#include "formats/ui/kml_controller.h"

#include "base/counted.h"
#include "base/ui/command_action.h"
#include "formats/kml_session.h"
#include "formats/table_refusal.h"
#include "formats/ui/export_controller.h"
#include "points/table_rows.h"

#include <QFileInfo>

namespace velamira {

KmlController::KmlController(WindowContext &ctx, ExportController &exports)
    : ctx_(ctx), exports_(exports)
{
    act_import_kml = command_action(
        this, QStringLiteral("Importă din KML/KMZ…"), [this] { import_kml(); },
        QStringLiteral("🌐  Adaugă din KML/KMZ"));
}

void KmlController::import_kml()
{
    const QString path =
        ctx_.dialogs.open_file(QStringLiteral("Importă KML / KMZ"),
                               {{QStringLiteral("KML/KMZ"), QStringLiteral("*.kml *.kmz")},
                                {QStringLiteral("Toate"), QStringLiteral("*.*")}});
    if (path.isEmpty())
        return;
    _import_kml_path(path);
}

void KmlController::_import_kml_path(const QString &path)
{
    const QString title = QStringLiteral("Import KML/KMZ");
    QString error;
    const std::optional<KmlFeatures> feats = _parse_kml_file(path, &error);
    if (!feats) {
        ctx_.dialogs.error(QStringLiteral("Eroare KML/KMZ"), error);
        return;
    }
    const size_t points = feats->points.size();
    const size_t lines = feats->lines.size();
    const size_t polygons = feats->polygons.size();
    // All three kinds count, so a project with lines but no points still gets the question below,
    // while an empty one does not.
    if (points == 0 && lines == 0 && polygons == 0) {
        ctx_.dialogs.info(title,
                          QStringLiteral("Nu am găsit puncte, linii sau poligoane în fișier."));
        return;
    }
    const bool to_dxf = ctx_.dialogs.ask_yes_no(
        title,
        QStringLiteral("Am găsit:\n  • %1\n  • %2\n  • %3\n\n"
                       "Apasă DA pentru a exporta TOT direct în DXF (Stereo70),\n"
                       "sau NU pentru a încărca doar punctele în tabel.")
            .arg(counted(std::int64_t(points), QStringLiteral("punct"), QStringLiteral("puncte")),
                 counted(std::int64_t(lines), QStringLiteral("polilinie"),
                         QStringLiteral("polilinii")),
                 counted(std::int64_t(polygons), QStringLiteral("poligon"),
                         QStringLiteral("poligoane"))));
    // Answering NU leaves the lines and polygons out: of 5 points and 2 lines, only the 5 points
    // go on to the table.
    if (to_dxf)
        _export_kml_to_dxf(*feats);
    else
        _load_kml_points(*feats, path);
}

void KmlController::_load_kml_points(const KmlFeatures &feats, const QString &path)
{
    const AddSummary summary = load_kml_points(ctx_.session, feats, std::size_t(TABLE_ROW_LIMIT));
    // rows_refused is the row total the load would have reached: 100 points over 50 filled rows
    // give 150, from which the message derives the 50. Returning here keeps the status line from
    // announcing a load.
    if (summary.rows_refused > 0) {
        ctx_.dialogs.warning(
            QStringLiteral("Import KML/KMZ"),
            too_many_rows_message(QStringLiteral("Proiectul „%1”").arg(QFileInfo(path).fileName()),
                                  QStringLiteral("proiectul"), feats.points.size(),
                                  summary.rows_refused, std::size_t(TABLE_ROW_LIMIT)));
        return;
    }
    // Zero is possible here, since a project holding only lines or polygons passes the earlier
    // check; it takes the plural verb.
    const std::size_t loaded = summary.added;
    ctx_.status((loaded == 1 ? QStringLiteral("Încărcat ") : QStringLiteral("Încărcate ")) +
                counted(std::int64_t(loaded), QStringLiteral("punct"), QStringLiteral("puncte")) +
                QStringLiteral(" din KML."));
}

void KmlController::_export_kml_to_dxf(const KmlFeatures &feats)
{
    exports_.export_project_drawing(feats);
}

} // namespace velamira
