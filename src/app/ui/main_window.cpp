#include "app/ui/main_window.h"

#include "app/core/launch_files.h"
#include "app/ui/appearance.h"
#include "app/ui/profiles_controller.h"
#include "app/ui/symbol_icons.h"
#include "app/ui/theme_controller.h"
#include "app/ui/window.h"
#include "base/settings.h"
#include "base/ui/style.h"
#include "formats/ui/export_controller.h"
#include "formats/ui/kml_controller.h"
#include "points/ui/conversion_controller.h"
#include "points/ui/point_table.h"
#include "points/ui/table_controller.h"
#include "recognition/ui/import_controller.h"

#include <QAction>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>

namespace velamira {

MainWindow::MainWindow(WindowContext &context, WindowFeatures features, QWidget *root_window)
    : root(root_window), ctx_(context), features_(std::move(features))
{
    root->setWindowTitle(QString::fromUtf8(WINDOW_TITLE));
    root->setObjectName(QStringLiteral("root"));
    give_window_role(root);
    _style_root();
    root->setMinimumSize(900, 700); // or more, once the bars are built
    root->setAcceptDrops(true);     // files dropped anywhere on the window open
    main_layout = new QVBoxLayout(root);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    // The commands with a shortcut work anywhere in the window.
    root->addAction(features_.table.act_add_row);
    root->addAction(features_.table.act_next_error);
    // The header's line follows the transformation in use.
    connect(&ctx_.session, &Session::use_transdat_changed, this,
            [this] { _update_precision_label(); });
}

MainWindow::~MainWindow()
{
    root->removeAction(features_.table.act_add_row);
    root->removeAction(features_.table.act_next_error);
}

void MainWindow::_style_root()
{
    root->setStyleSheet(QStringLiteral("QWidget#root { background: %1; }").arg(palette().BG));
    // A window not yet shown keeps the colours of its first style sheet
    // unless it is polished again.
    root->style()->unpolish(root);
    root->style()->polish(root);
}

void MainWindow::status(const QString &text)
{
    if (status_lbl) {
        status_lbl->setText(text);
        status_lbl->setAccessibleName(text);
    }
}

void MainWindow::_open_site()
{
    const QString url = site_url();
    const QString error = features_.open_url(url);
    if (error.isEmpty())
        status(QStringLiteral("Deschis ") + url);
    else
        status(QStringLiteral("Nu am putut deschide site-ul: ") + error);
}

namespace {

// The product name split after its fourth letter, each half clickable.
void add_wordmark(MainWindow *window, const Palette &palette, QHBoxLayout *layout,
                  const QString &font, QWidget *parent)
{
    for (const auto &[text, color] : {std::pair{QStringLiteral("Vela"), palette.BROWN_SOFT},
                                      std::pair{QStringLiteral("Mira"), palette.TEAL_SOFT}}) {
        QLabel *half = styled_label(text, color, font, parent);
        half->setCursor(Qt::PointingHandCursor);
        half->setProperty("wordmark", true);
        half->installEventFilter(window);
        layout->addWidget(half);
    }
}

} // namespace

void MainWindow::_build_header()
{
    auto *header = new QWidget(root);
    auto *v = new QVBoxLayout(header);
    v->setContentsMargins(18, 14, 18, 0);
    v->setSpacing(0);
    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    add_wordmark(this, palette(), line, css_font(20, true), header);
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
    const QString hint = missing_components_hint(ctx_.components);
    if (!hint.isEmpty()) {
        lbl_warning =
            styled_label(QStringLiteral("⚠ ") + hint, palette().DANGER, css_font(9, true), header);
        lines->addWidget(lbl_warning);
    }
    v->addLayout(lines);
    main_layout->addWidget(header);
}

void MainWindow::_update_precision_label()
{
    if (!lbl_prec)
        return;
    QString text, color = palette().BROWN_SOFT;
    if (features_.conversion._transdat_active()) {
        text = QStringLiteral("✓ Transformare oficială ANCPI (TransDatRO · Krasovski 1942)");
        color = palette().TEAL_SOFT;
    } else if (features_.conversion.grid_expected()) {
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

void MainWindow::_build_toolbar()
{
    auto *bar = new QWidget(root);
    // Titles in the first column, as wide as the wider title in the font the
    // system really gives them; buttons in the second.
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(18, 4, 18, 4);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    toolbar_buttons.clear();

    int rows = 0;
    auto mkrow = [&](const QString &title, const QString &color) {
        QLabel *l = styled_label(title, color, css_font(9, true), bar);
        l->ensurePolished(); // the style sheet's font, for the measure below
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(u'0') * 16);
        grid->addWidget(l, rows, 0);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        grid->addLayout(row, rows++, 1);
        return row;
    };
    // The buttons' font, as their style sheet names it: the icons are as
    // tall as its lines.
    QFont button_font(window_family(QStringLiteral("Segoe UI")), 10, QFont::Bold);
    // A button for `action`, under its icon text; it runs the action and
    // follows its text and enabled state.
    auto mkbtn = [&](QHBoxLayout *row, QAction *action, const QString &color,
                     const QString &text_color = QString::fromLatin1(Theme::ON_TEAL)) {
        const QString hover = color == palette().BROWN ? palette().BROWN_SOFT : palette().TEAL_SOFT;
        QPushButton *b = flat_button(action->iconText(),
                                     {.background = color,
                                      .text = text_color,
                                      .font = css_font(10, true),
                                      .pad_x = 10,
                                      .pad_y = 8,
                                      .hover_background = hover},
                                     bar);
        const QColor ink(text_color);
        set_button_label(b, action->iconText(), button_font, ink);
        // Equal shares of the row, but never narrower than the button's text.
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        b->setEnabled(action->isEnabled());
        row->addSpacing(4);
        row->addWidget(b, 1);
        row->addSpacing(4);
        connect(b, &QPushButton::clicked, action, [action] { action->trigger(); });
        connect(action, &QAction::changed, b, [b, action, button_font, ink] {
            set_button_label(b, action->iconText(), button_font, ink);
            b->setEnabled(action->isEnabled());
        });
        toolbar_buttons << b;
        return b;
    };

    const QString on_brown = QString::fromLatin1(Theme::ON_BROWN);
    QHBoxLayout *row1 = mkrow(QStringLiteral("Adăugare / Import:"), palette().BROWN_SOFT);
    mkbtn(row1, features_.table.act_add_row, palette().BROWN, on_brown);
    mkbtn(row1, features_.imports.act_import_file, palette().BROWN, on_brown);
    mkbtn(row1, features_.kml.act_import_kml, palette().BROWN, on_brown);
    mkbtn(row1, features_.imports.act_paste_new, palette().TEAL);
    mkbtn(row1, features_.conversion.act_convert, palette().BROWN, on_brown);
    QHBoxLayout *row2 = mkrow(QStringLiteral("Export:"), palette().TEAL_SOFT);
    for (QAction *action : features_.exports.export_actions)
        mkbtn(row2, action, palette().TEAL);
    mkbtn(row2, features_.exports.act_open_folder, palette().BROWN, on_brown);
    main_layout->addWidget(bar);
}

void MainWindow::_build_footer()
{
    auto *footer = new QWidget(root);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(
        QStringLiteral("QWidget#footer { background: %1; }").arg(palette().PANEL));
    // At least 34 pixels, taller when the font needs it.
    footer->setMinimumHeight(34);
    auto *h = new QHBoxLayout(footer);
    h->setContentsMargins(14, 0, 14, 0);
    h->setSpacing(0);
    const QString font = css_font(9);
    status_lbl = styled_label(QStringLiteral("Gata."), palette().TEXT_DIM, font, footer);
    status_lbl->setAccessibleName(status_lbl->text());
    status_lbl->setAccessibleDescription(QStringLiteral("status"));
    status_lbl->setWordWrap(true); // a long message takes a second line, not the window's width
    h->addWidget(status_lbl, 1);
    h->addWidget(styled_label(QStringLiteral("© 2026 "), palette().TEXT_DIM, font, footer));
    add_wordmark(this, palette(), h, css_font(9, true), footer);
    h->addWidget(styled_label(QStringLiteral(" · Toate drepturile rezervate."), palette().TEXT_DIM,
                              font, footer));
    main_layout->addWidget(footer);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == root && event->type() == QEvent::LayoutRequest)
        _fit_minimum_size();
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
    PointTable *table = features_.table.table;
    if (event->type() == QEvent::Wheel && table) {
        auto *w = qobject_cast<QWidget *>(watched);
        QWidget *box = features_.imports.bulk_text();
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

void MainWindow::_destroy_interface()
{
    // The table goes at once: no command that rebuilds runs inside it, and
    // its pending work (the deferred scroll) must not reach the new rows.
    delete features_.table.table;
    features_.table.table = nullptr;
    // Every child widget goes: bars, table, menu bar and open child windows.
    // They are taken off the window now and deleted once control is back in
    // the event loop, because the rebuild may run inside a handler of one of
    // them (the theme button, a menu entry). The window's own objects (this
    // App, the controllers' actions) are not widgets and stay.
    for (QWidget *child : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Until they are deleted, the old widgets no longer follow the
        // session (their handlers refer to the App's current widgets).
        QList<QObject *> bound = child->findChildren<QObject *>();
        bound << child;
        for (QObject *o : bound)
            QObject::disconnect(&ctx_.session, nullptr, o, nullptr);
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    delete main_layout;
    main_layout = new QVBoxLayout(root);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    menubar = nullptr; // deleted later with the rest, not by _build_menubar
    lbl_prec = lbl_warning = status_lbl = nullptr;
    btn_theme = nullptr;
    toolbar_buttons.clear();
}

void MainWindow::_build_interface()
{
    _build_menubar();
    _build_header();
    _build_direction();
    features_.imports.build_bulk(main_layout);
    _build_toolbar();
    features_.table.build_table(main_layout);
    _build_footer();
    _fit_minimum_size();
}

void MainWindow::_fit_minimum_size()
{
    // Never smaller than what shows every text whole in the fonts the system
    // really gives (a wider font, a larger text scale). The widgets know
    // their fonts only once polished, so this runs again on every layout
    // request of the window.
    root->setMinimumSize(main_layout->totalMinimumSize().expandedTo(QSize(900, 700)));
}

void MainWindow::_rebuild_interface()
{
    // The bulk box's text is held by its widget alone.
    const QString bulk = features_.imports.box_text();
    _destroy_interface();
    _style_root();
    style_scrollbars(palette());
    apply_dialog_palette(palette());
    _build_interface();
    features_.imports.set_box_text(bulk);
}

void MainWindow::_build_direction()
{
    features_.conversion.build_direction(main_layout, [this](QHBoxLayout *h) {
        QAction *toggle = features_.themes.act_toggle;
        btn_theme = flat_button(toggle->text(),
                                {.background = palette().PANEL,
                                 .text = palette().TEXT,
                                 .font = css_font(9, true),
                                 .pad_x = 12,
                                 .pad_y = 4,
                                 .hover_background = palette().PANEL_ALT,
                                 .hover_text = palette().TEAL_SOFT},
                                h->parentWidget());
        set_button_label(btn_theme, toggle->text(),
                         QFont(window_family(QStringLiteral("Segoe UI")), 9, QFont::Bold),
                         QColor(palette().TEXT));
        connect(btn_theme, &QPushButton::clicked, toggle, [toggle] { toggle->trigger(); });
        h->addWidget(btn_theme);
    });
}

bool MainWindow::_handle_file_drop(QWidget *target, QEvent *event)
{
    if (target != root && !root->isAncestorOf(target))
        return false;
    // Drag-enter and drag-move events are drop events too, with the same data.
    auto *drop = static_cast<QDropEvent *>(event);
    const QMimeData *data = drop->mimeData();
    const QStringList paths = data && data->hasUrls() ? local_files(data->urls()) : QStringList();
    if (paths.isEmpty())
        return false; // text keeps its ordinary drop into the bulk box and the fields
    // The files are only read: a drag that offers nothing but moving them is
    // refused, so that the program it comes from never deletes them.
    const Qt::DropActions offered = drop->possibleActions();
    if (!(offered & (Qt::CopyAction | Qt::LinkAction))) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(offered & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    drop->accept();
    // The files open after the drop has been answered, so the program that
    // dragged them is not kept waiting behind this program's dialogs.
    if (event->type() == QEvent::Drop)
        QTimer::singleShot(0, this, [this, paths] { features_.open_files(paths); });
    return true;
}

} // namespace velamira
