#pragma once
// The application object, the program's composition root: it makes the
// session, the conversion engine, one controller per feature and the main
// window, and puts them together. The commands are the controllers'.
#include "app/ui/main_window.h"
#include "app/ui/profiles_controller.h"
#include "app/ui/theme_controller.h"
#include "base/components.h"
#include "base/theme.h"
#include "base/ui/dialogs.h"
#include "formats/ui/dxf_controller.h"
#include "formats/ui/export_controller.h"
#include "formats/ui/kml_controller.h"
#include "points/converter.h"
#include "points/engine_in_background.h"
#include "points/parallel_convert.h"
#include "points/result_record.h"
#include "points/session.h"
#include "points/ui/conversion_controller.h"
#include "points/ui/table_controller.h"
#include "points/ui/window_context.h"
#include "recognition/ui/import_controller.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace velamira {

class PointTable;

// When the conversion engine is made: at once, before the window is built
// (tests, benchmarks), or on a worker thread from the moment the window's
// first frame is drawn (the program's start), the first command that needs
// it waiting for it.
enum class EngineStart { at_once, in_background };

class App : public QObject {
    Q_OBJECT
public:
    // `profiles_file` replaces the usual place of the profiles file (tests).
    App(QWidget *root, Components components, std::unique_ptr<Dialogs> dialogs = {},
        const QString &profiles_file = {}, EngineStart engine_start = EngineStart::at_once);
    ~App() override;

    QWidget *root;
    // What the user works on: rows, choices, results, the last saved file.
    Session &session() { return *session_; }
    const Session &session() const { return *session_; }
    // The colours of the session's theme.
    const Palette &palette() const { return Theme::palette(session_->theme_name()); }
    WindowContext &context() { return context_; }
    // The PROJ transformations and the provider of the official one, waited
    // for when still being made.
    const Converter &converter()
    {
        _await_engine();
        return converter_;
    }
    Components components;
    std::unique_ptr<Dialogs> dialogs;
    // Starts an external program with an argument list (never a shell);
    // returns the failure's message, or an empty text when it started.
    std::function<QString(const QString &program, const QStringList &args)> start_program;
    // Opens a web address in the default browser; returns the failure's
    // message, or an empty text.
    std::function<QString(const QString &url)> open_url;

    // The features' controllers and the shell that places them.
    MainWindow &main_window() { return *window_; }
    TableController &point_table() { return *table_; }
    ConversionController &conversion() { return *conversion_; }
    ImportController &imports() { return *imports_; }
    ExportController &exports() { return *exports_; }
    KmlController &kml() { return *kml_; }
    DxfController &dxf() { return *dxf_; }
    ThemeController &themes() { return *themes_; }
    ProfilesController &profiles() { return *profiles_; }

    // Files given to the program: each opened in turn as its import command
    // would: .kml and .kmz (any letter case) through the KML/KMZ import,
    // .dxf through the DXF points import, everything else through the
    // text-file import. A file that fails shows its error box and the next
    // one still opens.
    void open_files(const QStringList &paths);
    // Files named on the command line, opened once the start-up message is
    // shown.
    QStringList files_at_start;

    // The conversion engine: PROJ's operations and the official grid, made
    // at once, or started on a worker thread and later taken over (at the
    // first need, or when the worker is done).
    void _build_transformers();
    void _start_engine();
    void _await_engine();
    // Says in the footer which transformation Convert will use, once the
    // engine is made, and then opens files_at_start.
    void _announce_engine_later();

signals:
    // Once, when the window's first frame has been drawn: what that frame
    // does not need (the engine's worker, the window icon) starts then.
    void first_frame_drawn();

protected:
    // Tells when the window's first frame is drawn.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Session *session_;
    Converter converter_;
    // Worker threads, each with its own PROJ operations made on first use.
    ParallelConverter converter_pool_;
    // What the features' controllers work with.
    WindowContext context_;
    std::unique_ptr<ConversionController> conversion_;
    std::unique_ptr<TableController> table_;
    std::unique_ptr<ThemeController> themes_;
    std::unique_ptr<ProfilesController> profiles_;
    std::unique_ptr<ImportController> imports_;
    std::unique_ptr<ExportController> exports_;
    std::unique_ptr<KmlController> kml_;
    std::unique_ptr<DxfController> dxf_;
    MainWindow *window_ = nullptr; // owned; deleted first, as it filters the window's events
    // The worker starts once the window's first frame is drawn: loading
    // PROJ beside the building and drawing of the window slows them down.
    bool engine_waits_for_frame_ = false;
    // Declared last: a set-up still running ends before anything it reports to.
    EngineInBackground engine_setup_;
};

} // namespace velamira
