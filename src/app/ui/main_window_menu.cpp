// The menu bar of the main window.
#include "app/ui/main_window.h"

#include "app/ui/app.h"
#include "base/theme.h"
#include "base/ui/style.h"

#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace velamira {

namespace {

// The bar in BG, bold; its drop-down menus in PANEL; the active entry of
// either in TEAL with the dark text that every TEAL surface carries.
QString menubar_sheet(const Palette &pal)
{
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
               "QMenu::indicator:checked { background: %10; }")
        .arg(pal.BG, pal.TEXT, css_font(9, true), pal.TEAL, QLatin1String(Theme::ON_TEAL),
             pal.PANEL, css_font(9), pal.BORDER, pal.FIELD_BG, pal.TEAL_SOFT);
}

} // namespace

void MainWindow::_build_menubar()
{
    delete menubar; // a rebuild replaces the earlier bar
    menubar = new QMenuBar(root);
    menubar->setStyleSheet(menubar_sheet(app_.palette()));
    menubar->setAccessibleName(QStringLiteral("Meniu"));

    auto add_menu = [this](const QString &title) {
        QMenu *menu = menubar->addMenu(title);
        menu->setAccessibleName(title);
        menu->setTearOffEnabled(false);
        return menu;
    };
    auto add = [this](QMenu *menu, const QString &label, auto command) {
        QAction *action = menu->addAction(label);
        connect(action, &QAction::triggered, this, command);
        return action;
    };

    QMenu *file = add_menu(QStringLiteral("Fișier"));
    add(file, QStringLiteral("Salvează setările ca profil…"), [this] { app_._profil_salveaza(); });
    add(file, QStringLiteral("Încarcă profil…"), [this] { app_._profil_incarca_dialog(); });
    add(file, QStringLiteral("Profil implicit (la pornire)…"),
        [this] { app_._profil_seteaza_implicit(); });
    file->addSeparator();
    add(file, QStringLiteral("Importă fișier (TXT/CSV)…"), [this] { app_.import_file(); });
    add(file, QStringLiteral("Importă din KML/KMZ…"), [this] { app_.import_kml(); });
    add(file, QStringLiteral("Importă puncte din DXF…"),
        [this] { app_.dxf().import_dxf_points(); });
    add(file, QStringLiteral("DXF → KML/KMZ (Google Earth)…"),
        [this] { app_.dxf().export_dxf_kml(); });
    file->addSeparator();
    // Closing the main window ends the program; nothing is asked or saved.
    add(file, QStringLiteral("Ieșire"), [this] { root->close(); });

    // Plain commands: a choice of the direction already in force still runs
    // its follow-up, and the menu shows no mark for the current one.
    QMenu *options = add_menu(QStringLiteral("Opțiuni"));
    add(options, QStringLiteral("WGS84 → Stereo70"),
        [this] { app_.session().set_direction(Direction::wgs2st); });
    add(options, QStringLiteral("Stereo70 → WGS84"),
        [this] { app_.session().set_direction(Direction::st2wgs); });
    options->addSeparator();
    // The same value as the direction bar's check box, enabled even when no
    // grid was found (the box is then disabled).
    QAction *transdat = options->addAction(QStringLiteral("Folosește TransDatRO (ANCPI)"));
    transdat->setCheckable(true);
    transdat->setChecked(app_.session().use_transdat());
    connect(transdat, &QAction::triggered, this,
            [this](bool on) { app_.session().set_use_transdat(on); });
    connect(&app_.session(), &Session::use_transdat_changed, transdat,
            [transdat](bool on) { transdat->setChecked(on); });

    QMenu *themes = add_menu(QStringLiteral("Temă"));
    for (const QString &name : Theme::names()) {
        const QString mark =
            name == app_.session().theme_name() ? QStringLiteral("● ") : QStringLiteral("   ");
        add(themes, mark + name, [this, name] { app_._aplica_tema_meniu(name); });
    }

    QMenu *help = add_menu(QStringLiteral("Ajutor"));
    add(help, QStringLiteral("README (ghid)"), [this] { _afis_help(); });
    add(help, QStringLiteral("Copyright"), [this] { _afis_copyright(); });
    help->addSeparator();
    add(help, QStringLiteral("Despre"), [this] { _afis_about(); });

    main_layout->setMenuBar(menubar);
}

} // namespace velamira
