// The composition root: the session, the conversion engine, the features'
// controllers and the main window, made and put together once.
#include "app/ui/app.h"

#include "app/ui/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace velamira {

App::App(QWidget *root_window, Components available, std::unique_ptr<Dialogs> dialog_impl,
         const QString &profiles_file_path)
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
                                            [this](const QString &text) { status(text); }},
      window_(new MainWindow(*this, root_window))
{
    conversion_ = std::make_unique<ConversionController>(context_);
    table_ =
        std::make_unique<TableController>(context_, [this](PointRow &row) { paste_into(row); });
    imports_ = std::make_unique<ImportController>(
        context_, [this]() -> PointTable * { return table_->table; });
    // The header's line follows the transformation in use.
    connect(session_, &Session::use_transdat_changed, window_,
            [this] { window_->_update_precision_label(); });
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
    // Exports run Convert silently first; "Deschide folder" starts the file
    // manager through start_program, which tests replace.
    const auto convert_first = [this](bool silent) { return convert_all(silent); };
    exports_ = std::make_unique<ExportController>(
        context_, convert_first, [this](const QString &program, const QStringList &args) {
            return start_program(program, args);
        });
    kml_ = std::make_unique<KmlController>(context_, convert_first);
    dxf_ = std::make_unique<DxfController>(context_);

    themes_ =
        std::make_unique<ThemeController>(context_, [this] { window_->_rebuild_interface(); });
    profiles_ = std::make_unique<ProfilesController>(
        context_, *themes_, profiles_file_path.isEmpty() ? profiles_path() : profiles_file_path);
    _build_transformers();
    window_->_build_interface();
    add_row();
    add_row();
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), root);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { add_row(true); });
    qApp->installEventFilter(window_);
    profiles_->_incarca_profil_implicit();

    QTimer::singleShot(200, this, [this] {
        // The message tells which transformation Convert will use.
        if (_transdat_active())
            status(QStringLiteral("Transformare ANCPI activă (TransDatRO). Gata."));
        else if (grid_name())
            status(QStringLiteral("Transformare standard: TransDatRO este debifat. Gata."));
        else
            status(QStringLiteral("⚠ Grid TransDatRO negăsit — transformare standard. "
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
    delete window_;
    table_->table = nullptr; // the widgets go with the window
}

} // namespace velamira
