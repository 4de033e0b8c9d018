#include "formats/ui/dxf_controller.h"

#include "base/settings.h"
#include "formats/dxf_points_in.h"
#include "formats/dxf_reader.h"
#include "formats/dxf_to_kml.h"

#include <QFileInfo>

namespace velamira {

namespace {

const QString DXF_ERROR = QStringLiteral("Eroare DXF");

QString choose_dxf(Dialogs &dialogs, const QString &title)
{
    return dialogs.open_file(title, {{QStringLiteral("DXF"), QStringLiteral("*.dxf")},
                                     {QStringLiteral("Toate"), QStringLiteral("*.*")}});
}

} // namespace

DxfController::DxfController(WindowContext &ctx) : ctx_(ctx) {}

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
    const std::size_t loaded = load_dxf_points(ctx_.session, *drawing);
    if (loaded == 0) {
        ctx_.dialogs.info(QStringLiteral("Import DXF"),
                          QStringLiteral("Nu am găsit puncte în desen: nici blocuri (PUNCT sau "
                                         "altele), nici entități POINT."));
        return;
    }
    ctx_.status(QStringLiteral("Încărcate %1 puncte din DXF (Stereo70).").arg(loaded));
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
    const QString path =
        ctx_.dialogs.save_file(QStringLiteral("Salvează KML / KMZ din DXF"), QStringLiteral(".kmz"),
                               {{QStringLiteral("KMZ (comprimat)"), QStringLiteral("*.kmz")},
                                {QStringLiteral("KML"), QStringLiteral("*.kml")},
                                {QStringLiteral("Toate"), QStringLiteral("*.*")}},
                               QFileInfo(source).completeBaseName() + QStringLiteral(".kmz"));
    if (path.isEmpty())
        return;
    DxfKmlSummary summary;
    if (!write_dxf_kml(*drawing, ctx_.converter, ctx_.session.use_transdat(), path, kml_icon_host(),
                       &summary, &error)) {
        ctx_.dialogs.error(QStringLiteral("Eroare KML/KMZ"), error);
        return;
    }
    ctx_.session.set_last_saved(path);
    ctx_.status(QStringLiteral("Exportat din DXF: %1").arg(QFileInfo(path).fileName()));
    QString text = QStringLiteral("Salvat în:\n%1\n\n%2").arg(path, dxf_kml_report(summary));
    const QString skipped = dxf_skipped_report(*drawing);
    if (!skipped.isEmpty())
        text += QStringLiteral("\n") + skipped;
    text += QStringLiteral("\n\nSe poate deschide direct în Google Earth.");
    ctx_.dialogs.info(QStringLiteral("Export DXF → KML/KMZ"), text);
}

} // namespace velamira
