#pragma once
// The main window's shell: the header with the wordmark and the precision
// line, the direction bar's theme button, the toolbar, the footer with the
// status line, the menu bar and the read-only text windows. The features'
// controllers build their own parts into it; the commands it offers are
// the application's.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;
class QLabel;
class QMenuBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace velamira {

class App;

class MainWindow : public QObject {
    Q_OBJECT
public:
    MainWindow(App &app, QWidget *root);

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
    void not_yet_available(const QString &what);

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
    void _destroy_interface();
    // Files dragged anywhere onto the main window: accepted and opened with
    // the application's open_files. Drags without local files go their
    // ordinary way.
    bool _handle_file_drop(QWidget *target, QEvent *event);

    App &app_;
};

} // namespace velamira
