#include "app/ui/app.h"
#include "app/ui/qt_dialogs.h"

#include "app/ui/window.h"
#include "base/proj_transform.h"
#include "base/settings.h"
#include "base/theme.h"
#include "base/ui/style.h"
#include "points/ui/point_table.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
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
                                            [this](const QString &text) { status(text); }}
{
    conversion_ = std::make_unique<ConversionController>(context_);
    table_ =
        std::make_unique<TableController>(context_, [this](PointRow &row) { paste_into(row); });
    imports_ = std::make_unique<ImportController>(
        context_, [this]() -> PointTable * { return table_->table; });
    // The header's line follows the transformation in use.
    connect(session_, &Session::use_transdat_changed, this, [this] { _update_precision_label(); });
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

    root->setWindowTitle(QString::fromUtf8(WINDOW_TITLE));
    root->setObjectName(QStringLiteral("root"));
    give_window_role(root);
    _style_root();
    root->setMinimumSize(900, 700);
    root->setAcceptDrops(true); // files dropped anywhere on the window open (app_open.cpp)
    main_layout = new QVBoxLayout(root);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    themes_ = std::make_unique<ThemeController>(context_, [this] { _rebuild_interface(); });
    profiles_ = std::make_unique<ProfilesController>(
        context_, *themes_, profiles_file_path.isEmpty() ? profiles_path() : profiles_file_path);
    _build_transformers();
    _build_interface();
    add_row();
    add_row();
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), root);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { add_row(true); });
    qApp->installEventFilter(this);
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
    qApp->removeEventFilter(this);
    table_->table = nullptr; // the widgets go with the window
}

void App::_style_root()
{
    root->setStyleSheet(QStringLiteral("QWidget#root { background: %1; }").arg(palette().BG));
    // A window not yet shown keeps the colours of its first style sheet
    // unless it is polished again.
    root->style()->unpolish(root);
    root->style()->polish(root);
}

void App::status(const QString &text)
{
    if (status_lbl) {
        status_lbl->setText(text);
        status_lbl->setAccessibleName(text);
    }
}

void App::_open_site()
{
    const QString url = site_url();
    const QString error = open_url(url);
    if (error.isEmpty())
        status(QStringLiteral("Deschis ") + url);
    else
        status(QStringLiteral("Nu am putut deschide site-ul: ") + error);
}

void App::not_yet_available(const QString &what)
{
    status(what + QStringLiteral(": funcție disponibilă într-o versiune următoare."));
}

namespace {

// The product name split after its fourth letter, each half clickable.
void add_wordmark(App *app, QHBoxLayout *layout, const QString &font, QWidget *parent)
{
    for (const auto &[text, color] :
         {std::pair{QStringLiteral("Vela"), app->palette().BROWN_SOFT},
          std::pair{QStringLiteral("Mira"), app->palette().TEAL_SOFT}}) {
        QLabel *half = styled_label(text, color, font, parent);
        half->setCursor(Qt::PointingHandCursor);
        half->setProperty("wordmark", true);
        half->installEventFilter(app);
        layout->addWidget(half);
    }
}

} // namespace

void App::_build_header()
{
    auto *header = new QWidget(root);
    auto *v = new QVBoxLayout(header);
    v->setContentsMargins(18, 14, 18, 0);
    v->setSpacing(0);
    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    add_wordmark(this, line, css_font(20, true), header);
    line->addWidget(styled_label(QStringLiteral("  Orvanta"), palette().TEXT,
                                 css_font(17, false, QStringLiteral("Segoe UI Semibold")), header));
    line->addWidget(styled_label(QStringLiteral("  ·  Convertor de coordonate"), palette().TEXT_DIM,
                                 css_font(12), header));
    line->addStretch(1);
    v->addLayout(line);

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(2, 0, 2, 0);
    lines->addWidget(
        styled_label(QString::fromUtf8(SUBTITLE), palette().TEXT_DIM, css_font(9), header));
    lbl_prec = styled_label(QString(), palette().BROWN_SOFT, css_font(8), header);
    _update_precision_label();
    lines->addWidget(lbl_prec);
    lbl_warning = nullptr;
    const QString hint = missing_components_hint(components);
    if (!hint.isEmpty()) {
        lbl_warning =
            styled_label(QStringLiteral("⚠ ") + hint, palette().DANGER, css_font(9, true), header);
        lines->addWidget(lbl_warning);
    }
    v->addLayout(lines);
    main_layout->addWidget(header);
}

void App::_update_precision_label()
{
    if (!lbl_prec)
        return;
    QString text, color = palette().BROWN_SOFT;
    if (_transdat_active()) {
        text = QStringLiteral("✓ Transformare oficială ANCPI (TransDatRO · Krasovski 1942)");
        color = palette().TEAL_SOFT;
    } else if (grid_name()) {
        text = QStringLiteral("Transformare standard (EPSG), cu abateri până la 1,5 m. Bifează "
                              "„Folosește TransDatRO (ANCPI)” pentru precizie ANCPI.");
    } else {
        text = QStringLiteral("Transformare standard. Pune folderul „TransDatRO 4.08” lângă "
                              "aplicație pentru precizie ANCPI.");
    }
    lbl_prec->setText(text);
    lbl_prec->setStyleSheet(
        QStringLiteral("color: %1; font: %2; background: transparent;").arg(color, css_font(8)));
}

void App::_build_toolbar()
{
    auto *bar = new QWidget(root);
    auto *v = new QVBoxLayout(bar);
    v->setContentsMargins(18, 4, 18, 4);
    v->setSpacing(4);
    toolbar_buttons.clear();

    auto mkrow = [&](const QString &title, const QString &color) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        QLabel *l = styled_label(title, color, css_font(9, true), bar);
        // 16 characters wide, and never narrower than the title itself.
        l->setFixedWidth(std::max(l->fontMetrics().horizontalAdvance(u'0') * 16,
                                  l->fontMetrics().horizontalAdvance(title) + 8));
        row->addWidget(l);
        v->addLayout(row);
        return row;
    };
    auto mkbtn = [&](QHBoxLayout *row, const QString &text, std::function<void()> command,
                     const QString &color,
                     const QString &text_color = QString::fromLatin1(Theme::ON_TEAL)) {
        const QString hover = color == palette().BROWN ? palette().BROWN_SOFT : palette().TEAL_SOFT;
        QPushButton *b = flat_button(text,
                                     {.background = color,
                                      .text = text_color,
                                      .font = css_font(10, true),
                                      .pad_x = 10,
                                      .pad_y = 8,
                                      .hover_background = hover},
                                     bar);
        // Equal shares of the row, but never narrower than the button's text.
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addSpacing(4);
        row->addWidget(b, 1);
        row->addSpacing(4);
        connect(b, &QPushButton::clicked, this, [command] { command(); });
        toolbar_buttons << b;
        return b;
    };

    const QString on_brown = QString::fromLatin1(Theme::ON_BROWN);
    QHBoxLayout *row1 = mkrow(QStringLiteral("Adăugare / Import:"), palette().BROWN_SOFT);
    mkbtn(
        row1, QStringLiteral("➕  Adaugă rând"), [this] { add_row(true); }, palette().BROWN,
        on_brown);
    mkbtn(
        row1, QStringLiteral("📂  Importă fișier"), [this] { import_file(); }, palette().BROWN,
        on_brown);
    mkbtn(
        row1, QStringLiteral("🌐  Adaugă din KML/KMZ"), [this] { import_kml(); }, palette().BROWN,
        on_brown);
    mkbtn(
        row1, QStringLiteral("📍  Adaugă din Google Maps"), [this] { paste_new(); }, palette().TEAL);
    mkbtn(
        row1, QStringLiteral("🔄  Convertește"), [this] { convert_all(false); }, palette().BROWN,
        on_brown);
    QHBoxLayout *row2 = mkrow(QStringLiteral("Export:"), palette().TEAL_SOFT);
    mkbtn(
        row2, QStringLiteral("📄  Export TXT"), [this] { export_txt(); }, palette().TEAL);
    mkbtn(
        row2, QStringLiteral("💾  Export DXF (TopoLT)"), [this] { export_dxf(); }, palette().TEAL);
    mkbtn(
        row2, QStringLiteral("🌍  Export KML / KMZ"), [this] { export_kml(); }, palette().TEAL);
    mkbtn(
        row2, QStringLiteral("📁  Deschide folder"), [this] { open_save_folder(); }, palette().BROWN,
        on_brown);
    main_layout->addWidget(bar);
}

void App::_build_footer()
{
    auto *footer = new QWidget(root);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(
        QStringLiteral("QWidget#footer { background: %1; }").arg(palette().PANEL));
    footer->setFixedHeight(34);
    auto *h = new QHBoxLayout(footer);
    h->setContentsMargins(14, 0, 14, 0);
    h->setSpacing(0);
    const QString font = css_font(9);
    status_lbl = styled_label(QStringLiteral("Gata."), palette().TEXT_DIM, font, footer);
    status_lbl->setAccessibleName(status_lbl->text());
    status_lbl->setAccessibleDescription(QStringLiteral("status"));
    h->addWidget(status_lbl, 1);
    h->addWidget(styled_label(QStringLiteral("© 2026 "), palette().TEXT_DIM, font, footer));
    add_wordmark(this, h, css_font(9, true), footer);
    h->addWidget(styled_label(QStringLiteral(" · Toate drepturile rezervate."), palette().TEXT_DIM,
                              font, footer));
    main_layout->addWidget(footer);
}

bool App::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
        event->type() == QEvent::Drop) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && _handle_file_drop(w, event))
            return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched->property("wordmark").toBool() &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        _open_site();
        return true;
    }
    // The wheel scrolls the table wherever the pointer is in the main window,
    // except over the bulk box, which scrolls its own text.
    PointTable *table = table_ ? table_->table : nullptr;
    if (event->type() == QEvent::Wheel && table) {
        auto *w = qobject_cast<QWidget *>(watched);
        QWidget *box = imports_->bulk_text();
        if (w && w->window() == root && !(box && box->isAncestorOf(w)) && w != box) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            const int units = -delta / 120; // truncated toward zero
            if (units != 0)
                table->scroll_units(units);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velamira
