// The composition root: the session, the conversion engine, the features'
// controllers and the main window, made and put together once.
#include "app/ui/app.h"

#include "app/ui/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace velamira {

App::App(QWidget *root_window, Components available, std::unique_ptr<Dialogs> dialog_impl,
         const QString &profiles_file_path, EngineStart engine_start)
    : QObject(root_window), root(root_window), components(available),
      dialogs(dialog_impl ? std::move(dialog_impl)
                          : std::make_unique<QtDialogs>(
                                root_window, [this]() -> const Palette & { return palette(); })),
      session_(new Session(this)), context_{root_window,
                                            *session_,
                                            *dialogs,
                                            converter_,
                                            converter_pool_,
                                            available,
                                            [this](const QString &text) { window_->status(text); }}
{
    start_program = [](const QString &program, const QStringList &args) -> QString {
        if (QProcess::startDetached(program, args))
            return {};
        return QStringLiteral("Nu am putut porni „%1”.").arg(program);
    };
    open_url = [](const QString &url) -> QString {
        if (QDesktopServices::openUrl(QUrl(url)))
            return {};
        return QStringLiteral("niciun browser nu a răspuns");
    };

    conversion_ = std::make_unique<ConversionController>(context_);
    imports_ = std::make_unique<ImportController>(
        context_, [this]() -> PointTable * { return table_->table; });
    table_ = std::make_unique<TableController>(
        context_, [this](PointRow &row) { imports_->paste_into(row); });
    // Exports run Convert silently first; "Deschide folder" starts the file
    // manager through start_program, which tests replace.
    exports_ = std::make_unique<ExportController>(
        context_, [this](bool silent) { return conversion_->convert_all(silent); },
        [this](const QString &program, const QStringList &args) {
            return start_program(program, args);
        });
    kml_ = std::make_unique<KmlController>(context_, *exports_);
    dxf_ = std::make_unique<DxfController>(context_, *exports_);
    themes_ =
        std::make_unique<ThemeController>(context_, [this] { window_->_rebuild_interface(); });
    profiles_ = std::make_unique<ProfilesController>(
        context_, *themes_, profiles_file_path.isEmpty() ? profiles_path() : profiles_file_path);
    window_ = new MainWindow(context_,
                             {*conversion_, *table_, *imports_, *exports_, *kml_, *dxf_, *themes_,
                              *profiles_, [this](const QStringList &paths) { open_files(paths); },
                              [this](const QString &url) { return open_url(url); }},
                             root_window);

    context_.engine_pending = [this] { return engine_waits_for_frame_ || engine_setup_.pending(); };
    context_.await_engine = [this] { _await_engine(); };
    root->installEventFilter(this);
    if (engine_start == EngineStart::in_background) {
        engine_waits_for_frame_ = true;
        connect(this, &App::first_frame_drawn, this, [this] {
            if (engine_waits_for_frame_)
                _start_engine();
        });
    } else {
        _build_transformers();
        _announce_engine_later();
    }
    window_->_build_interface();
    table_->add_row();
    table_->add_row();
    qApp->installEventFilter(window_);
    profiles_->_incarca_profil_implicit();
}

bool App::eventFilter(QObject *watched, QEvent *event)
{
    // Queued: it runs once the frame being painted has reached the screen.
    // Only the first paint matters, so the filter goes with it.
    if (watched == root && event->type() == QEvent::Paint) {
        root->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &App::first_frame_drawn, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void App::_announce_engine_later()
{
    // 200 ms after the engine was started, when it is most likely made: the
    // message tells which transformation Convert will use.
    QTimer::singleShot(200, this, [this] {
        _await_engine();
        if (conversion_->_transdat_active())
            window_->status(QStringLiteral("Transformare ANCPI activă (TransDatRO). Gata."));
        else if (conversion_->grid_name())
            window_->status(
                QStringLiteral("Transformare standard: TransDatRO este debifat. Gata."));
        else
            window_->status(QStringLiteral("⚠ Grid TransDatRO negăsit — transformare standard. "
                                           "Pune folderul „TransDatRO 4.08” lângă aplicație."));
        if (!files_at_start.isEmpty())
            open_files(std::exchange(files_at_start, {}));
    });
}

App::~App()
{
    // The shell filters events of widgets that outlive this object (the
    // window and its labels): it goes first, so no event reaches it after.
    qApp->removeEventFilter(window_);
    // The controllers are members and are destroyed after this body, so the window's references to
    // them stay valid while it is deleted.
    delete window_;
    table_->table = nullptr; // the widgets go with the window
}

} // namespace velamira
