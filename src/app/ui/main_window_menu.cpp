// The menu bar of the main window.
#include "app/ui/main_window.h"

#include "app/ui/profiles_controller.h"
#include "app/ui/theme_controller.h"
#include "base/theme.h"
#include "base/ui/style.h"
#include "formats/ui/dxf_controller.h"
#include "formats/ui/kml_controller.h"
#include "points/ui/conversion_controller.h"
#include "points/ui/table_controller.h"
#include "recognition/ui/import_controller.h"

#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace velamira {

namespace {

// The bar in BG, bold; its drop-down menus in PANEL; the active entry of
// either in TEAL with the dark text that every TEAL surface carries.
QString menubar_sheet(const Palette &pal)
{
    // One call to arg fills every marker in a single pass, so a value that itself holds a percent
    // sign is not expanded again. The markers may repeat: %2 colours the text of the bar and of
    // the menus, %4 serves every active or ticked entry. "%10" is read as marker ten, not as %1
    // followed by a zero, so the order of the ten values matters.
    return QStringLiteral(
               "QMenuBar { background: %1; color: %2; font: %3; border: 0; }"
               "QMenuBar::item { background: %1; color: %2; padding: 4px 10px; }"
               "QMenuBar::item:selected, QMenuBar::item:pressed { background: %4; color: %5; }"
               "QMenu { background: %6; color: %2; font: %7; border: 0; }"
               "QMenu::item { background: %6; color: %2; padding: 5px 24px 5px 12px; }"
               "QMenu::item:selected { background: %4; color: %5; }"
               "QMenu::separator { height: 1px; background: %8; margin: 4px 8px; }"
               "QMenu::indicator { width: 12px; height: 12px; margin-left: 6px;"
               " background: %9; border: 1px solid %8; }"
               "QMenu::indicator:checked { background: %4; image: url(%10); }")
        .arg(pal.BG, pal.TEXT, css_font(9, true), pal.TEAL, QLatin1String(Theme::ON_TEAL),
             pal.PANEL, css_font(9), pal.BORDER, pal.FIELD_BG, QLatin1String(TICK_IMAGE));
}

} // namespace

// Needs root, main_layout and the controllers' actions to exist already. The menus only borrow
// those actions, which outlive the bar and come back in the next one; the entries made by the
// local add belong to their menu and go with it.
void MainWindow::_build_menubar()
{
    // The pointer is a QPointer: null on the first build, and null again if the bar was already
    // destroyed with its parent, so the delete never hits a dead object.
    delete menubar; // a rebuild replaces the earlier bar
    menubar = new QMenuBar(root);
    menubar->setStyleSheet(menubar_sheet(palette()));
    menubar->setAccessibleName(QStringLiteral("Meniu"));

    auto add_menu = [this](const QString &title) {
        QMenu *menu = menubar->addMenu(title);
        menu->setAccessibleName(title);
        menu->setTearOffEnabled(false);
        return menu;
    };
    // The window's own commands live with the menu.
    auto add = [this](QMenu *menu, const QString &label, auto command) {
        // The menu owns this action. With the window as the connection's context, the command
        // can't run after the window object is gone.
        QAction *action = menu->addAction(label);
        connect(action, &QAction::triggered, this, command);
        return action;
    };

    QMenu *file = add_menu(QStringLiteral("Fișier"));
    // Adding an existing action takes no ownership. Its text and enabled state stay shared with
    // every other place that shows it.
    file->addActions(
        {features_.profiles.act_save, features_.profiles.act_load, features_.profiles.act_default});
    file->addSeparator();
    file->addActions({features_.imports.act_import_file, features_.kml.act_import_kml,
                      features_.dxf.act_import_dxf_points, features_.dxf.act_export_dxf_kml});
    file->addSeparator();
    file->addAction(features_.table.act_clear);
    file->addSeparator();
    // Closing the main window ends the program; nothing is asked or saved.
    add(file, QStringLiteral("Ieșire"), [this] { root->close(); });

    QMenu *options = add_menu(QStringLiteral("Opțiuni"));
    options->addActions({features_.conversion.act_wgs2st, features_.conversion.act_st2wgs});
    options->addSeparator();
    options->addAction(features_.conversion.act_transdat);
    options->addSeparator();
    options->addAction(features_.table.act_next_error);

    QMenu *themes = add_menu(QStringLiteral("Temă"));
    // One entry for each action in the theme controller's list, in that list's order.
    themes->addActions(features_.themes.theme_actions);

    QMenu *help = add_menu(QStringLiteral("Ajutor"));
    add(help, QStringLiteral("README (ghid)"), [this] { _afis_help(); });
    add(help, QStringLiteral("Copyright"), [this] { _afis_copyright(); });
    help->addSeparator();
    add(help, QStringLiteral("Despre"), [this] { _afis_about(); });

    // A layout's menu bar sits above its ordinary items and is not one of them, so it can be set
    // last without shifting the rest.
    main_layout->setMenuBar(menubar);
}

} // namespace velamira
