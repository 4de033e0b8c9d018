#pragma once
// The main window's shell: the header with the wordmark and the precision
// line, the direction bar's theme button, the toolbar, the footer with the
// status line, the menu bar and the read-only text windows. The features'
// controllers build their own parts into it and own their commands, which
// it places on buttons and in menus.
#include "base/version.h"
#include "points/ui/window_context.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QEvent;
class QLabel;
class QMenuBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace velamira {

class ConversionController;
class DxfController;
class ExportController;
class ImportController;
class KmlController;
class ProfilesController;
class TableController;
class ThemeController;

inline constexpr const char *WINDOW_TITLE = "VelaMira · Convertor WGS84 ↔ Stereo70";
inline constexpr const char *SUBTITLE =
    "Software topografic · Selvaro, România · Stereo70 · EPSG:3844";

// What the window places: the features' controllers, and the two ways out
// of the program it offers.
struct WindowFeatures {
    ConversionController &conversion;
    TableController &table;
    ImportController &imports;
    ExportController &exports;
    KmlController &kml;
    DxfController &dxf;
    ThemeController &themes;
    ProfilesController &profiles;
    // Opens files dropped onto the window, as the import commands would.
    std::function<void(const QStringList &paths)> open_files;
    // Opens a web address in the default browser; the failure's message,
    // or an empty text.
    std::function<QString(const QString &url)> open_url;
};

class MainWindow : public QObject {
    Q_OBJECT
public:
    MainWindow(WindowContext &context, WindowFeatures features, QWidget *root);
    ~MainWindow() override;

    QWidget *root;
    QVBoxLayout *main_layout = nullptr;
    QPointer<QMenuBar> menubar;
    QLabel *lbl_prec = nullptr;
    QLabel *lbl_warning = nullptr;
    QLabel *status_lbl = nullptr;
    QPushButton *btn_theme = nullptr;
    QList<QPushButton *> toolbar_buttons;

    // Replaces the footer's one-line message.
    void status(const QString &text);
    void _open_site();

    // Every part of the window, in start-up order.
    void _build_interface();
    // Every widget of the window built again in the session's theme.
    void _rebuild_interface();
    void _build_header();
    // The header's precision line, after the transformation in use.
    void _update_precision_label();
    void _build_direction();
    void _build_toolbar();
    void _build_footer();
    void _build_menubar();

    // A read-only text in a window of its own, centred on the main window;
    // returns as soon as it is shown, the main window staying usable.
    void _dialog_text(const QString &titlu, const QString &continut, int w = 720, int h = 560);
    void _afis_help();
    void _afis_copyright();
    void _afis_about();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _style_root();
    void _fit_minimum_size();
    void _destroy_interface();
    // Files dragged anywhere onto the main window: accepted and opened with
    // open_files. Drags without local files go their ordinary way.
    bool _handle_file_drop(QWidget *target, QEvent *event);
    const Palette &palette() const { return ctx_.palette(); }

    WindowContext &ctx_;
    WindowFeatures features_;
};

} // namespace velamira
