#include "formats/ui/export_controller.h"

#include "formats/export_results.h"
#include "formats/ui/export_messages.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace velamira {

ExportController::ExportController(WindowContext &ctx, ConvertAll convert_all,
                                   StartProgram start_program)
    : ctx_(ctx), convert_all_(std::move(convert_all)), start_program_(std::move(start_program))
{
}

void ExportController::export_txt()
{
    const QString title = QStringLiteral("Export TXT");
    if (!convert_all_(true)) {
        ctx_.dialogs.warning(title, NOTHING_TO_EXPORT);
        return;
    }
    const QString path =
        ctx_.dialogs.save_file(QStringLiteral("Salvează TXT"), QStringLiteral(".txt"),
                               {{QStringLiteral("Text"), QStringLiteral("*.txt")},
                                {QStringLiteral("CSV"), QStringLiteral("*.csv")},
                                {QStringLiteral("Toate"), QStringLiteral("*.*")}},
                               QStringLiteral("puncte.txt"));
    if (path.isEmpty())
        return;
    const ExportOutcome out =
        export_results(ctx_.session, ExportKind::Text, path, ctx_.converter, {});
    if (!out.written()) {
        ctx_.dialogs.error(QStringLiteral("Eroare TXT"), out.error);
        return;
    }
    ctx_.session.set_last_saved(path);
    ctx_.status(
        QStringLiteral("Exportat: %1 (%2 puncte)").arg(QFileInfo(path).fileName()).arg(out.points));
    ctx_.dialogs.info(title, saved_message(out.points, path));
}

void ExportController::export_dxf()
{
    const QString title = QStringLiteral("Export DXF");
    if (!ctx_.components.dxf) {
        show_dxf_writer_missing(ctx_.dialogs);
        return;
    }
    if (!convert_all_(true)) {
        ctx_.dialogs.warning(title, NOTHING_TO_EXPORT);
        return;
    }
    if (!ctx_.session.is_wgs_mode() &&
        !ctx_.dialogs.ask_yes_no(title, QStringLiteral("Ești în modul Stereo70 → WGS84, deci "
                                                       "rezultatele sunt coordonate geografice "
                                                       "(grade).\n\nUn DXF cu grade nu e util în "
                                                       "CAD. Continui totuși?")))
        return;
    const QString path =
        ctx_.dialogs.save_file(QStringLiteral("Salvează DXF"), QStringLiteral(".dxf"),
                               {{QStringLiteral("DXF"), QStringLiteral("*.dxf")},
                                {QStringLiteral("Toate"), QStringLiteral("*.*")}},
                               QStringLiteral("puncte.dxf"));
    if (path.isEmpty())
        return;
    const ExportOutcome out =
        export_results(ctx_.session, ExportKind::Dxf, path, ctx_.converter, {});
    if (!out.written()) {
        ctx_.dialogs.error(QStringLiteral("Eroare DXF"), out.error);
        return;
    }
    ctx_.session.set_last_saved(path);
    ctx_.status(QStringLiteral("Exportat DXF: %1 (%2 puncte)")
                    .arg(QFileInfo(path).fileName())
                    .arg(out.points));
    ctx_.dialogs.info(title, saved_message(out.points, path) +
                                 QStringLiteral("\n\nBlock „PUNCT” cu atributele DENPCT "
                                                "(denumire), COTA (Z) și COD — identic cu "
                                                "punctele TopoLT."));
}

void ExportController::open_save_folder()
{
    const QString title = QStringLiteral("Deschide folder");
    const std::optional<QString> &saved = ctx_.session.last_saved();
    if (!saved || saved->isEmpty() || !QFileInfo::exists(*saved)) {
        ctx_.dialogs.info(title,
                          QStringLiteral("Încă nu ai exportat niciun fișier în această "
                                         "sesiune.\nExportă TXT/DXF/KML, apoi apasă din nou."));
        return;
    }
    const QFileInfo file(*saved);
    const QString absolute = QDir::toNativeSeparators(file.absoluteFilePath());
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
#if defined(Q_OS_WIN)
    const QString error =
        start_program_(QStringLiteral("explorer"), {QStringLiteral("/select,"), absolute});
#elif defined(Q_OS_MACOS)
    const QString error = start_program_(QStringLiteral("open"), {QStringLiteral("-R"), absolute});
#else
    Q_UNUSED(absolute);
    const QString error = start_program_(QStringLiteral("xdg-open"), {folder});
#endif
    if (!error.isEmpty()) {
        ctx_.dialogs.error(title, error);
        return;
    }
    ctx_.status(QStringLiteral("Deschis: ") + folder);
}

} // namespace velamira
