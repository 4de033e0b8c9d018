/*
 * Runs the exports from a table of ExportSpec rows, which supply titles, file types, checks and
 * message texts, so the code here holds only the order of steps. The three export methods do their
 * own preparation and then hand save() a function that writes the chosen path. save() owns the
 * common ending: dialog, write, error box, last saved path, status line and information box.
 * open_save_folder later starts from the path that save() left in the session.
 */
#include "formats/ui/export_controller.h"

#include "base/counted.h"
#include "base/settings.h"
#include "base/ui/command_action.h"
#include "formats/dxf_reader.h"
#include "formats/dxf_to_kml.h"
#include "formats/kml_session.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace velamira {

namespace {

// The error box of a DXF export in an installation without the DXF writer.
void show_dxf_writer_missing(Dialogs &dialogs)
{
    dialogs.error(QStringLiteral("Eroare DXF"),
                  QStringLiteral("Scriitorul DXF lipsește din această instalare.\n\n"
                                 "Reinstalează VelaMira pentru a exporta DXF."));
}

// The save dialog's file types: the row's forms, then every file.
QList<FileFilter> save_filters(const ExportSpec &exported)
{
    QList<FileFilter> filters;
    for (const FormEnding &f : exported.forms)
        filters.append({f.filter, u'*' + f.ending});
    // The catch-all goes last so that a filter's index is also its form's index in the row. With
    // two forms, 0 and 1 name them and 2 is this entry, which matches no form.
    filters.append({QStringLiteral("Toate"), QStringLiteral("*.*")});
    return filters;
}

} // namespace

// Makes an action for each row that has a button text; a row without one gets no action and is
// reached through a method call instead. The context is kept by reference and must outlive the
// controller, while the two callbacks are moved in.
ExportController::ExportController(WindowContext &ctx, ConvertAll convert_all,
                                   StartProgram start_program)
    : ctx_(ctx), convert_all_(std::move(convert_all)), start_program_(std::move(start_program))
{
    for (const ExportSpec &exported : export_specs()) {
        if (exported.button.isEmpty())
            continue;
        // The kind is copied so that the action's lambda holds a plain value and not a reference
        // to the loop's row; the row is looked up again when the action runs.
        const ExportKind kind = exported.kind;
        export_actions.push_back(
            command_action(this, exported.button, [this, kind] { export_results_as(kind); }));
    }
    act_open_folder =
        command_action(this, QStringLiteral("📁  Deschide folder"), [this] { open_save_folder(); });
}

// Decides from the row's check whether the export may go on. It can open a question or a warning
// of its own, so the caller returns on false without adding a message.
bool ExportController::passes_check(const ExportSpec &exported)
{
    switch (exported.check) {
    case ExportCheck::None: return true;
    case ExportCheck::DegreesAsked:
        // In WGS84 to Stereo70 mode the results are plane coordinates and the left operand settles
        // it; the question appears only when the results are degrees.
        return ctx_.session.is_wgs_mode() ||
               ctx_.dialogs.ask_yes_no(exported.title,
                                       QStringLiteral("Ești în modul Stereo70 → WGS84, deci "
                                                      "rezultatele sunt coordonate geografice "
                                                      "(grade).\n\nUn DXF cu grade nu e util în "
                                                      "CAD. Continui totuși?"));
    case ExportCheck::PlaceablePoint:
        // Before the file is chosen: a table whose points cannot be placed
        // asks for no file.
        if (has_placeable_point(ctx_.session, ctx_.engine()))
            return true;
        ctx_.dialogs.warning(exported.title, NO_VALID_POINT);
        return false;
    }
    // Reached only by a value that has no case above; such an export is stopped.
    return false;
}

// The order is deliberate: the writer's presence is tested before Convert, and the row's check
// comes after it because it concerns the converted points. The file dialog is last, so no refusal
// comes after the user has picked a name.
void ExportController::export_results_as(ExportKind kind)
{
    const ExportSpec &exported = export_spec(kind);
    if (exported.needs_dxf_writer && !ctx_.components.dxf) {
        show_dxf_writer_missing(ctx_.dialogs);
        return;
    }
    if (!convert_all_(true)) {
        ctx_.dialogs.warning(exported.title, NOTHING_TO_EXPORT);
        return;
    }
    if (!passes_check(exported))
        return;
    // Looked up for KML alone, the one kind here that shows icons from a host. The lambda below
    // refers to this local, which works because save() calls it before returning.
    const QString icon_host = kind == ExportKind::Kml ? kml_icon_host() : QString();
    save(exported, [this, kind, &icon_host](const QString &path, int filter) {
        return export_results(ctx_.session, kind, output_form_for_choice(kind, path, filter), path,
                              ctx_.engine(), icon_host);
    });
}

// The features come from a parsed project and not from the table, so Convert and the row's check
// are both left out; only the DXF writer's presence is tested.
void ExportController::export_project_drawing(const KmlFeatures &feats)
{
    const ExportSpec &exported = export_spec(ExportKind::KmlDrawing);
    if (exported.needs_dxf_writer && !ctx_.components.dxf) {
        show_dxf_writer_missing(ctx_.dialogs);
        return;
    }
    save(exported,
         [this, &feats](const QString &path, int) {
             // On failure the outcome goes back with just its error text filled in, for save() to
             // show. On success it carries the number of points, and the lines and polygons reach
             // the messages through the counts passed below.
             ExportOutcome out;
             if (export_kml_drawing(feats, ctx_.session, ctx_.engine(), path, &out.error))
                 out = {ExportOutcome::Written, feats.points.size(), {}};
             return out;
         },
         {{QStringLiteral("lines"),
           counted(std::int64_t(feats.lines.size()), QStringLiteral("polilinie"),
                   QStringLiteral("polilinii"))},
          {QStringLiteral("polygons"),
           counted(std::int64_t(feats.polygons.size()), QStringLiteral("poligon"),
                   QStringLiteral("poligoane"))}});
}

void ExportController::export_plan_drawing(const DxfDrawing &drawing, const QString &default_name)
{
    const ExportSpec &exported = export_spec(ExportKind::PlanDrawing);
    // Fixed to Stereo70 to WGS84, because the plan is Stereo70 and KML is WGS84, whatever
    // direction the table is set to. The session contributes only its TransDatRO choice.
    const Transformation to_wgs =
        chosen_transformation(ctx_.engine(), Direction::st2wgs, ctx_.session.use_transdat());
    // Empty when save() is called and filled by the lambda after a successful write. save() takes
    // it by reference and copies it only after the write, so the text arrives in time for the
    // messages; copying it earlier would lose the report.
    std::vector<std::pair<QString, QString>> report;
    save(
        exported,
        [&](const QString &path, int) {
            ExportOutcome out;
            DxfKmlSummary summary;
            if (!write_dxf_kml(drawing, to_wgs, path, kml_icon_host(), &summary, &out.error))
                return out;
            QString text = dxf_kml_report(summary);
            // What the reader left out of the drawing is added on a line of its own, and only when
            // there is something to tell.
            const QString skipped = dxf_skipped_report(drawing);
            if (!skipped.isEmpty())
                text += u'\n' + skipped;
            report = {{QStringLiteral("report"), text}};
            out = {ExportOutcome::Written, summary.points, {}};
            return out;
        },
        report, default_name);
}

void ExportController::save(const ExportSpec &exported,
                            const std::function<ExportOutcome(const QString &, int)> &write,
                            const std::vector<std::pair<QString, QString>> &counts,
                            const QString &default_name)
{
    // Stays -1 unless the dialog sets it, and is passed to the write function along with the path,
    // so that the form can follow the chosen file type.
    int filter = -1;
    const QString path = ctx_.dialogs.save_file(
        exported.dialog_title, exported.forms.front().ending, save_filters(exported),
        default_name.isEmpty() ? exported.default_name : default_name, &filter);
    // A cancelled dialog gives an empty path; nothing is written and no message appears.
    if (path.isEmpty())
        return;
    const ExportOutcome out = write(path, filter);
    // On failure the function leaves before the session is touched, so "Deschide folder" still
    // points at the previous file.
    if (!out.written()) {
        ctx_.dialogs.error(exported.error_title, out.error);
        return;
    }
    ctx_.session.set_last_saved(path);
    // This copy must come after the write, which may have filled the caller's vector in the
    // meantime. The file, path and points entries are then added, and both message templates are
    // filled from the same list.
    std::vector<std::pair<QString, QString>> texts = counts;
    texts.insert(texts.end(), {{QStringLiteral("file"), QFileInfo(path).fileName()},
                               {QStringLiteral("path"), path},
                               {QStringLiteral("points"),
                                counted(std::int64_t(out.points), QStringLiteral("punct"),
                                        QStringLiteral("puncte"))}});
    ctx_.status(fill_export_text(exported.status, texts));
    ctx_.dialogs.info(exported.title, fill_export_text(exported.info, texts));
}

// Shows the file that the last successful export left in the session. Where the system allows it
// the file is selected in its folder; elsewhere just the folder is opened.
void ExportController::open_save_folder()
{
    const QString title = QStringLiteral("Deschide folder");
    const std::optional<QString> &saved = ctx_.session.last_saved();
    // Tests the optional before dereferencing it, then the disk, because the file may have been
    // removed since it was saved.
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
    // This branch passes the folder, since xdg-open would launch the file in its default program;
    // the file's path is left over here.
    Q_UNUSED(absolute);
    const QString error = start_program_(QStringLiteral("xdg-open"), {folder});
#endif
    // The callback answers with an empty text on success, so the status line is reached only when
    // the program was started.
    if (!error.isEmpty()) {
        ctx_.dialogs.error(title, error);
        return;
    }
    ctx_.status(QStringLiteral("Deschis: ") + folder);
}

} // namespace velamira
