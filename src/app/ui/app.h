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
#include "formats/ui/export_controller.h"
#include "formats/ui/kml_controller.h"
#include "points/converter.h"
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

class App : public QObject {
    Q_OBJECT
public:
    // `profiles_file` replaces the usual place of the profiles file (tests).
    App(QWidget *root, Components components, std::unique_ptr<Dialogs> dialogs = {},
        const QString &profiles_file = {});
    ~App() override;

    QWidget *root;
    // What the user works on: rows, choices, results, the last saved file.
    Session &session() { return *session_; }
    const Session &session() const { return *session_; }
    // The colours of the session's theme.
    const Palette &palette() const { return Theme::palette(session_->theme_name()); }
    WindowContext &context() { return context_; }
    // The PROJ transformations and the provider of the official one.
    const Converter &converter() const { return converter_; }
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
    ThemeController &themes() { return *themes_; }
    ProfilesController &profiles() { return *profiles_; }

    // Files given to the program: each opened in turn as its import command
    // would: .kml and .kmz (any letter case) through the KML/KMZ import,
    // everything else through the text-file import. A file that fails shows
    // its error box and the next one still opens.
    void open_files(const QStringList &paths);
    // Files named on the command line, opened once the start-up message is
    // shown.
    QStringList files_at_start;

    // The conversion engine: PROJ's operations and the official grid.
    void _build_transformers();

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
    MainWindow *window_ = nullptr; // owned; deleted first, as it filters the window's events
};

} // namespace velamira
