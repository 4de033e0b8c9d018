// Theme switching on App: the whole interface is built again with the new
// palette, carrying the rows' texts, the bulk text and the direction across.
#include "app/ui/app.h"

#include "app/ui/appearance.h"
#include "app/ui/window.h"
#include "base/theme.h"
#include "points/ui/point_table.h"

#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWidget>
#include <array>

namespace velamira {

void App::toggle_theme()
{
    _rebuild_with_theme(Theme::NAME == QLatin1String("Light") ? QStringLiteral("Dark")
                                                              : QStringLiteral("Light"));
}

void App::_aplica_tema_meniu(const QString &nume)
{
    if (nume == tema_curenta)
        return;
    _rebuild_with_theme(nume);
}

void App::_destroy_interface()
{
    // The table goes at once: no command that rebuilds runs inside it, and
    // its pending work (the deferred scroll) must not reach the new rows.
    if (table) {
        for (auto &row : rows_)
            if (row->view)
                table->release(row.get());
        delete table;
        table = nullptr;
    }
    // Every child widget goes: bars, table, menu bar and open child windows.
    // They are taken off the window now and deleted once control is back in
    // the event loop, because the rebuild may run inside a handler of one of
    // them (the theme button, a menu entry). The window's own objects (this
    // App, the Ctrl+N shortcut) are not widgets and stay.
    for (QWidget *child : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Until they are deleted, the old widgets no longer follow the
        // shared values (their handlers refer to the App's current widgets).
        QList<QObject *> bound = child->findChildren<QObject *>();
        bound << child;
        for (QObject *o : bound)
            for (SharedVar *var : {direction, use_transdat, selected_index})
                QObject::disconnect(var, nullptr, o, nullptr);
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    delete main_layout;
    main_layout = new QVBoxLayout(root);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    bulk_text = nullptr;
    menubar = nullptr; // deleted later with the rest, not by _build_menubar
    lbl_prec = lbl_warning = status_lbl = nullptr;
    chk_transdat = nullptr;
    btn_theme = nullptr;
    toolbar_buttons.clear();
}

void App::_build_interface()
{
    _build_menubar();
    _build_header();
    _build_direction();
    _build_bulk();
    _build_toolbar();
    _build_table();
    _build_footer();
}

void App::_rebuild_with_theme(const QString &nume)
{
    // 1. What the user entered.
    std::vector<std::array<QString, 5>> texts;
    texts.reserve(rows_.size());
    for (const auto &row : rows_)
        texts.push_back(row->get_values());
    // Unlike some toolkits' text areas, QPlainTextEdit holds no final line end of its own.
    const QString bulk = bulk_text ? bulk_text->toPlainText() : QString();
    const QString captured_direction = direction->text();

    _destroy_interface();       // 2.
    Theme::apply(nume);         // 3.
    tema_curenta = Theme::NAME; // 4.
    _style_root();              // 5.
    rows_.clear();              // 6.
    results_.clear();
    direction->set(captured_direction); // 7.
    style_scrollbars();                 // 8.
    apply_dialog_palette();
    _build_interface();            // 9.
    _update_headers();             // 10.
    bulk_text->setPlainText(bulk); // 11.
    if (texts.empty()) {           // 12.
        add_row(true);
    } else {
        rows_.reserve(texts.size());
        for (const auto &t : texts) {
            PointRow *row = add_row(false);
            row->var_name.set(t[0]);
            row->var_a.set(t[1]);
            row->var_b.set(t[2]);
            row->var_z.set(t[3]);
            row->var_desc.set(t[4]);
        }
    }
    status(QStringLiteral("Temă: ") + Theme::NAME); // 13.
}

} // namespace velamira
