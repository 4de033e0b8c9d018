// Saving the results as TXT/CSV or DXF, and showing the last saved file.
#include "app/ui/app.h"
#include "formats/dxf_points.h"
#include "formats/text_export.h"

#include <QDir>
#include <QFileInfo>

namespace velamira {

namespace {

// The count goes in before the path because arg() fills the lowest-numbered marker left in the
// text. The path comes last, so a "%1" that happens to be part of a file name is never filled in
// by a later call. Twelve points give "Salvat 12 puncte în:" and the path on the next line.
QString saved_message(size_t count, const QString &path)
{
    return QStringLiteral("Salvat %1 puncte în:\n%2").arg(count).arg(path);
}

} // namespace

// Each step that fails or is cancelled returns at once, so the remembered path, the status line
// and the information box are reached only after the write has succeeded.
void App::export_txt()
{
    const QString title = QStringLiteral("Export TXT");
    // Convert comes before the save dialog: with nothing to export, the user gets the warning and
    // is not asked for a file name first.
    if (!convert_all(true)) {
        dialogs->warning(title, QStringLiteral("Niciun punct de exportat."));
        return;
    }
    const QString path = dialogs->save_file(QStringLiteral("Salvează TXT"), QStringLiteral(".txt"),
                                            {{QStringLiteral("Text"), QStringLiteral("*.txt")},
                                             {QStringLiteral("CSV"), QStringLiteral("*.csv")},
                                             {QStringLiteral("Toate"), QStringLiteral("*.*")}},
                                            QStringLiteral("puncte.txt"));
    if (path.isEmpty())
        return;
    QString error;
    if (!write_results_text(session_->results(), is_wgs_mode(), path, &error)) {
        dialogs->error(QStringLiteral("Eroare TXT"), error);
        return;
    }
    // open_save_folder starts from this path. It is set after the write, so a failed export leaves
    // the previously saved file as the one to show.
    session_->set_last_saved(path);
    status(QStringLiteral("Exportat: %1 (%2 puncte)")
               .arg(QFileInfo(path).fileName())
               .arg(session_->results().size()));
    dialogs->info(title, saved_message(session_->results().size(), path));
}

// The checks run from the cheapest to the one that needs an answer: the DXF writer's presence,
// Convert, the question about degrees, and only then the file name. A refusal at one of them
// leaves the session's last saved path as it was.
void App::export_dxf()
{
    const QString title = QStringLiteral("Export DXF");
    if (!components.dxf) {
        dialogs->error(QStringLiteral("Eroare DXF"),
                       QStringLiteral("Scriitorul DXF lipsește din această instalare.\n\n"
                                      "Reinstalează VelaMira pentru a exporta DXF."));
        return;
    }
    if (!convert_all(true)) {
        dialogs->warning(title, QStringLiteral("Niciun punct de exportat."));
        return;
    }
    // The question is asked only when the results are degrees; in the other direction they are
    // already plane coordinates and the left operand ends the test. Answering no leaves without a
    // message.
    if (!is_wgs_mode() &&
        !dialogs->ask_yes_no(title, QStringLiteral("Ești în modul Stereo70 → WGS84, deci "
                                                   "rezultatele sunt coordonate geografice "
                                                   "(grade).\n\nUn DXF cu grade nu e util în "
                                                   "CAD. Continui totuși?")))
        return;
    const QString path = dialogs->save_file(QStringLiteral("Salvează DXF"), QStringLiteral(".dxf"),
                                            {{QStringLiteral("DXF"), QStringLiteral("*.dxf")},
                                             {QStringLiteral("Toate"), QStringLiteral("*.*")}},
                                            QStringLiteral("puncte.dxf"));
    if (path.isEmpty())
        return;
    QString error;
    if (!write_points_dxf(session_->results(), path, &error)) {
        dialogs->error(QStringLiteral("Eroare DXF"), error);
        return;
    }
    session_->set_last_saved(path);
    status(QStringLiteral("Exportat DXF: %1 (%2 puncte)")
               .arg(QFileInfo(path).fileName())
               .arg(session_->results().size()));
    dialogs->info(title, saved_message(session_->results().size(), path) +
                             QStringLiteral("\n\nBlock „PUNCT” cu atributele DENPCT (denumire), "
                                            "COTA (Z) și COD — identic cu punctele TopoLT."));
}

void App::open_save_folder()
{
    const QString title = QStringLiteral("Deschide folder");
    // The order matters: the optional is tested before it is dereferenced. The file is looked up
    // on disk at each call, since it may have been moved or deleted after the export.
    if (!session_->last_saved() || session_->last_saved()->isEmpty() ||
        !QFileInfo::exists(*session_->last_saved())) {
        dialogs->info(title, QStringLiteral("Încă nu ai exportat niciun fișier în această "
                                            "sesiune.\nExportă TXT/DXF/KML, apoi apasă din nou."));
        return;
    }
    const QFileInfo file(*session_->last_saved());
    // Qt keeps paths with forward slashes, while Explorer expects backslashes:
    // "C:/lucru/puncte.dxf" becomes "C:\lucru\puncte.dxf" on Windows.
    const QString absolute = QDir::toNativeSeparators(file.absoluteFilePath());
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
#if defined(Q_OS_WIN)
    const QString error =
        start_program(QStringLiteral("explorer"), {QStringLiteral("/select,"), absolute});
#elif defined(Q_OS_MACOS)
    const QString error = start_program(QStringLiteral("open"), {QStringLiteral("-R"), absolute});
#else
    // xdg-open would open the file itself in its default program, so it is given the folder; the
    // file's own path then has no use in this branch.
    Q_UNUSED(absolute);
    const QString error = start_program(QStringLiteral("xdg-open"), {folder});
#endif
    // start_program reports success with an empty text, so a non-empty one is the message to show.
    if (!error.isEmpty()) {
        dialogs->error(title, error);
        return;
    }
    status(QStringLiteral("Deschis: ") + folder);
}

} // namespace velamira
