#pragma once
// The application object, the program's composition root: it makes the
// session, the conversion engine, one controller per feature and the main
// window, and puts them together. The commands are the controllers'; the
// names below forward to them for the toolbar, the menu and opened files.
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

inline constexpr const char *APP_VERSION = "1.0";
inline constexpr const char *WINDOW_TITLE = "VelaMira · Convertor WGS84 ↔ Stereo70";
inline constexpr const char *SUBTITLE =
    "Software topografic · Selvaro, România · Stereo70 · EPSG:3844";

class App : public QObject {
    Q_OBJECT
public:
    // `profiles_file` replaces the usual place of the profiles file (tests).
    App(QWidget *root, Components components, std::unique_ptr<Dialogs> dialogs = {},
        const QString &profiles_file = {});
    ~App() override;

    // --- state ---
    QWidget *root;
    // What the user works on: rows, choices, results, the last saved file.
    Session &session() { return *session_; }
    // The colours of the session's theme.
    const Palette &palette() const { return Theme::palette(session_->theme_name()); }
    const Session &session() const { return *session_; }
    WindowContext &context() { return context_; }
    const Session::Rows &rows() const { return session_->rows(); }
    // The PROJ transformations and the provider of the official one.
    const Converter &converter() const { return converter_; }
    // The file name of the official grid in use, if one could be read.
    std::optional<QString> grid_name() const { return conversion_->grid_name(); }
    Components components;
    std::unique_ptr<Dialogs> dialogs;
    // Starts an external program with an argument list (never a shell);
    // returns the failure's message, or an empty text when it started.
    std::function<QString(const QString &program, const QStringList &args)> start_program;
    // Opens a web address in the default browser; returns the failure's
    // message, or an empty text.
    std::function<QString(const QString &url)> open_url;

    // --- the main window's shell (MainWindow) ---
    MainWindow &main_window() { return *window_; }
    void status(const QString &text) { window_->status(text); }

    // --- point table (TableController) ---
    TableController &point_table() { return *table_; }
    PointRow *add_row(bool scroll = true) { return table_->add_row(scroll); }
    void delete_row(PointRow *row) { table_->delete_row(row); }
    void copy_result(const PointRow &row) { table_->copy_result(row); }

    // --- conversion (ConversionController) ---
    ConversionController &conversion() { return *conversion_; }
    void _build_transformers();
    bool is_wgs_mode() const { return conversion_->is_wgs_mode(); }
    bool _transdat_active() const { return conversion_->_transdat_active(); }
    bool convert_all(bool silent = false) { return conversion_->convert_all(silent); }
    std::optional<ProjPoint> _wgs_to_stereo(double lon, double lat)
    {
        return conversion_->_wgs_to_stereo(lon, lat);
    }
    std::optional<ProjPoint> _stereo_to_wgs(double east, double north)
    {
        return conversion_->_stereo_to_wgs(east, north);
    }

    // --- recognition and import ---
    ImportController &imports() { return *imports_; }
    void paste_new() { imports_->paste_new(); }
    // The clipboard's point into an existing row.
    void paste_into(PointRow &row) { imports_->paste_into(row); }
    void import_bulk() { imports_->import_bulk(); }
    void import_file() { imports_->import_file(); }
    // import_file from its second step on, for a file already chosen.
    void _import_file_path(const QString &path) { imports_->_import_file_path(path); }

    // --- export ---
    ExportController &exports() { return *exports_; }
    void export_txt() { exports_->export_txt(); }
    void export_dxf() { exports_->export_dxf(); }
    void open_save_folder() { exports_->open_save_folder(); }

    // --- KML/KMZ ---
    KmlController &kml() { return *kml_; }
    void export_kml() { kml_->export_kml(); }
    void import_kml() { kml_->import_kml(); }
    void _import_kml_path(const QString &path) { kml_->_import_kml_path(path); }
    void _load_kml_points(const KmlFeatures &feats) { kml_->_load_kml_points(feats); }
    void _export_kml_to_dxf(const KmlFeatures &feats) { kml_->_export_kml_to_dxf(feats); }

    // --- DXF plans ---
    DxfController &dxf() { return *dxf_; }

    // --- files given to the program ---
    // Opens each file in turn as its import command would: .kml and .kmz
    // (any letter case) through the KML/KMZ import, .dxf through the DXF
    // points import, everything else through the text-file import. A file that fails shows its
    // error box and the next one still opens.
    void open_files(const QStringList &paths);
    // Files named on the command line, opened once the start-up message is
    // shown.
    QStringList files_at_start;

    // --- themes and settings profiles ---
    ThemeController &themes() { return *themes_; }
    ProfilesController &profiles() { return *profiles_; }
    void toggle_theme() { themes_->toggle_theme(); }
    void _aplica_tema_meniu(const QString &nume) { themes_->_aplica_tema_meniu(nume); }
    void _rebuild_with_theme(const QString &nume) { themes_->_rebuild_with_theme(nume); }
    void _profil_salveaza() { profiles_->_profil_salveaza(); }
    void _profil_incarca_dialog() { profiles_->_profil_incarca_dialog(); }
    void _profil_seteaza_implicit() { profiles_->_profil_seteaza_implicit(); }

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
    MainWindow *window_; // owned; deleted first, as it filters the window's events
};

} // namespace velamira
