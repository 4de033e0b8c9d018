// The main window's part of a theme change: every widget goes and the
// builders run again in the colours of the session's theme.
#include "app/ui/app.h"

#include "app/ui/appearance.h"
#include "app/ui/window.h"
#include "points/ui/point_table.h"

#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWidget>

namespace velamira {

void App::_destroy_interface()
{
    // The table goes at once: no command that rebuilds runs inside it, and
    // its pending work (the deferred scroll) must not reach the new rows.
    delete table_->table;
    table_->table = nullptr;
    // Every child widget goes: bars, table, menu bar and open child windows.
    // They are taken off the window now and deleted once control is back in
    // the event loop, because the rebuild may run inside a handler of one of
    // them (the theme button, a menu entry). The window's own objects (this
    // App, the Ctrl+N shortcut) are not widgets and stay.
    for (QWidget *child : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Until they are deleted, the old widgets no longer follow the
        // session (their handlers refer to the App's current widgets).
        QList<QObject *> bound = child->findChildren<QObject *>();
        bound << child;
        for (QObject *o : bound)
            QObject::disconnect(session_, nullptr, o, nullptr);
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

void App::_build_interface()
{
    _build_menubar();
    _build_header();
    _build_direction();
    imports_->build_bulk(main_layout);
    _build_toolbar();
    _build_table();
    _build_footer();
}

void App::_rebuild_interface()
{
    // The bulk box's text is held by its widget alone.
    const QString bulk = imports_->box_text();
    _destroy_interface();
    _style_root();
    style_scrollbars(palette());
    apply_dialog_palette(palette());
    _build_interface();
    imports_->set_box_text(bulk);
}

} // namespace velamira
