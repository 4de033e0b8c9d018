#include "formats/ui/kml_controller.h"

#include "base/settings.h"
#include "formats/export_results.h"
#include "formats/kml_session.h"
#include "formats/ui/export_messages.h"

#include <QFileInfo>
#include <utility>

namespace velamira {

KmlController::KmlController(WindowContext &ctx, ConvertAll convert_all)
    : ctx_(ctx), convert_all_(std::move(convert_all))
{
}

void KmlController::export_kml()
{
    const QString title = QStringLiteral("Export KML/KMZ");
    if (!convert_all_(true)) {
        ctx_.dialogs.warning(title, NOTHING_TO_EXPORT);
        return;
    }
    // Made before the file is chosen: a table whose points cannot be placed
    // asks for no file.
    const std::vector<KmlExportPoint> points = session_kml_points(ctx_.session, ctx_.converter);
    if (points.empty()) {
        ctx_.dialogs.warning(title, NO_VALID_POINT);
        return;
    }
    const QString path =
        ctx_.dialogs.save_file(QStringLiteral("Salvează KML / KMZ"), QStringLiteral(".kmz"),
                               {{QStringLiteral("KMZ (comprimat)"), QStringLiteral("*.kmz")},
                                {QStringLiteral("KML"), QStringLiteral("*.kml")},
                                {QStringLiteral("Toate"), QStringLiteral("*.*")}},
                               QStringLiteral("puncte.kmz"));
    if (path.isEmpty())
        return;
    const ExportOutcome out = export_kml_points(points, path, kml_icon_host());
    if (!out.written()) {
        ctx_.dialogs.error(QStringLiteral("Eroare KML/KMZ"), out.error);
        return;
    }
    ctx_.session.set_last_saved(path);
    ctx_.status(
        QStringLiteral("Exportat: %1 (%2 puncte)").arg(QFileInfo(path).fileName()).arg(out.points));
    ctx_.dialogs.info(title, saved_message(out.points, path) +
                                 QStringLiteral("\n\nSe poate deschide direct în Google Earth."));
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
    if (points == 0 && lines == 0 && polygons == 0) {
        ctx_.dialogs.info(title,
                          QStringLiteral("Nu am găsit puncte, linii sau poligoane în fișier."));
        return;
    }
    const bool to_dxf = ctx_.dialogs.ask_yes_no(
        title, QStringLiteral("Am găsit:\n  • %1 puncte\n  • %2 polilinii\n  • %3 poligoane\n\n"
                              "Apasă DA pentru a exporta TOT direct în DXF (Stereo70),\n"
                              "sau NU pentru a încărca doar punctele în tabel.")
                   .arg(points)
                   .arg(lines)
                   .arg(polygons));
    if (to_dxf)
        _export_kml_to_dxf(*feats);
    else
        _load_kml_points(*feats);
}

void KmlController::_load_kml_points(const KmlFeatures &feats)
{
    const std::size_t loaded = load_kml_points(ctx_.session, feats);
    ctx_.status(QStringLiteral("Încărcate %1 puncte din KML.").arg(loaded));
}

void KmlController::_export_kml_to_dxf(const KmlFeatures &feats)
{
    if (!ctx_.components.dxf) {
        show_dxf_writer_missing(ctx_.dialogs);
        return;
    }
    const QString path =
        ctx_.dialogs.save_file(QStringLiteral("Salvează DXF din KML/KMZ"), QStringLiteral(".dxf"),
                               {{QStringLiteral("DXF"), QStringLiteral("*.dxf")},
                                {QStringLiteral("Toate"), QStringLiteral("*.*")}},
                               QStringLiteral("proiect_kml.dxf"));
    if (path.isEmpty())
        return;
    QString error;
    if (!export_kml_drawing(feats, ctx_.session, ctx_.converter, path, &error)) {
        ctx_.dialogs.error(QStringLiteral("Eroare DXF"), error);
        return;
    }
    ctx_.session.set_last_saved(path);
    ctx_.status(QStringLiteral("Exportat DXF din KML: %1").arg(QFileInfo(path).fileName()));
    ctx_.dialogs.info(
        QStringLiteral("Export DXF din KML/KMZ"),
        QStringLiteral("Salvat în:\n%1\n\n  • %2 puncte (block PUNCT)\n  • %3 polilinii\n"
                       "  • %4 poligoane\n\nDXF-ul se deschide cu zoom pe entități.")
            .arg(path)
            .arg(feats.points.size())
            .arg(feats.lines.size())
            .arg(feats.polygons.size()));
}

} // namespace velamira
