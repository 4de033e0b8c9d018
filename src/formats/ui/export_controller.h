#pragma once
// The window's exports: one command for every row of the table of exports
// (output_forms.h), from the session's results or from a KML/KMZ project,
// and "Deschide folder", which shows the last saved file in the system's
// file manager.
#include "formats/dxf_drawing.h"
#include "formats/export_results.h"
#include "formats/kml_reader.h"
#include "formats/output_forms.h"
#include "points/ui/window_context.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;

namespace velamira {

class ExportController : public QObject {
public:
    // Runs Convert; `silent` keeps the status line as it is. False when
    // there is no result.
    using ConvertAll = std::function<bool(bool silent)>;
    // Starts an external program; the failure's message, or an empty text.
    using StartProgram = std::function<QString(const QString &program, const QStringList &args)>;

    ExportController(WindowContext &ctx, ConvertAll convert_all, StartProgram start_program);

    // The export `kind`'s row, from the session's results: Convert (silent),
    // the row's check, the save dialog, the write through export_results, the
    // saved path remembered, the status line and the information box.
    void export_results_as(ExportKind kind);
    void export_txt() { export_results_as(ExportKind::Text); }
    void export_dxf() { export_results_as(ExportKind::Dxf); }
    void export_kml() { export_results_as(ExportKind::Kml); }
    // The same steps for a KML/KMZ project drawn whole into a Stereo70 DXF
    // drawing, without Convert.
    void export_project_drawing(const KmlFeatures &feats);
    // The same steps for a Stereo70 DXF plan drawn whole for Google Earth
    // with the session's transformation; the save dialog offers
    // `default_name`.
    void export_plan_drawing(const DxfDrawing &drawing, const QString &default_name);
    void open_save_folder();

    // The commands the window places: one per export with a button, in the
    // table's order, and "Deschide folder".
    std::vector<QAction *> export_actions;
    QAction *act_open_folder;

private:
    // The steps from the save dialog on; `write` writes the chosen path, in
    // the form of the file type chosen (the index in the row's forms).
    // `counts` fill the row's texts beside the file and the points written;
    // they are read after the write, which may fill them. The dialog offers
    // `default_name`, when given, instead of the row's.
    void save(const ExportSpec &spec,
              const std::function<ExportOutcome(const QString &, int filter)> &write,
              const std::vector<std::pair<QString, QString>> &counts = {},
              const QString &default_name = {});
    // The row's check before the save dialog; false stops the export.
    bool passes_check(const ExportSpec &spec);

    WindowContext &ctx_;
    ConvertAll convert_all_;
    StartProgram start_program_;
};

} // namespace velamira
