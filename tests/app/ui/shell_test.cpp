// The main window made from the features' controllers alone, without the
// application object: it places their actions on buttons and in menus, and
// a button or an entry runs its controller's command.
#include "app/ui/main_window.h"
#include "app/ui/profiles_controller.h"
#include "app/ui/symbol_icons.h"
#include "app/ui/theme_controller.h"
#include "formats/ui/dxf_controller.h"
#include "formats/ui/export_controller.h"
#include "formats/ui/kml_controller.h"
#include "points/ui/conversion_controller.h"
#include "points/ui/table_controller.h"
#include "recognition/ui/import_controller.h"
#include "scripted_dialogs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace velamira {
namespace {

// Wires the controllers to one session and one context by hand, with lambdas in place of what the
// application object would supply. C++ builds members in the order of their declaration, so the
// order of the fields is part of the set-up: context takes root, session, dialogs, converter and
// pool, the controllers take context, and window takes the controllers.
class ShellAlone : public ::testing::Test {
protected:
    // The body runs once all members are built, so the controllers' actions exist when the
    // interface places them.
    ShellAlone() { window._build_interface(); }

    // The title must equal the entry's text in the menu bar; otherwise the result is nullptr.
    QMenu *menu(const QString &title) const
    {
        for (QAction *a : window.menubar->actions())
            if (a->text() == title)
                return a->menu();
        return nullptr;
    }

    QTemporaryDir dir;
    Session session;
    ScriptedDialogs dialogs;
    Converter converter;
    ParallelConverter pool{1};
    QWidget root; // its widgets go before the session they show
    // Declared ahead of context, whose lambda appends to it, so a controller that reports a status
    // while it is being built finds a live list.
    QStringList statuses;
    WindowContext context{
        &root, session, dialogs, converter, pool, Components{}, [this](const QString &text) {
            statuses << text;
        }};
    ConversionController conversion{context};
    TableController table{context, [](PointRow &) {}};
    // Passes a getter instead of the pointer, so that table.table is read at the time of the call;
    // _build_interface has not run yet when this member is made.
    ImportController imports{context, [this] { return table.table; }};
    QStringList started;
    // The second callback only notes the program's name in started, so an export that wants to
    // open something launches nothing through it.
    ExportController exports{context, [](bool) { return false; },
                             [this](const QString &program, const QStringList &) {
                                 started << program;
                                 return QString();
                             }};
    KmlController kml{context, exports};
    DxfController dxf{context, exports};
    int rebuilds = 0;
    // The callback counts requests and rebuilds nothing, so the window and its buttons stay the
    // same objects after a theme change.
    ThemeController themes{context, [this] { ++rebuilds; }};
    // The profiles file lies in the temporary folder, which keeps the test away from a user's own
    // profiles.
    ProfilesController profiles{context, themes, dir.filePath("velamira_profiles.json")};
    MainWindow window{context,
                      {conversion, table, imports, exports, kml, dxf, themes, profiles,
                       [](const QStringList &) {}, [](const QString &) { return QString(); }},
                      &root};
};

TEST_F(ShellAlone, ButtonsShowTheControllersActions)
{
    // Compared with the buttons index by index, so the list must keep the toolbar's order: these
    // five, then the export actions, then the folder action.
    const QList<QAction *> placed = {table.act_add_row, imports.act_import_file, kml.act_import_kml,
                                     imports.act_paste_new, conversion.act_convert};
    QList<QAction *> all = placed;
    for (QAction *a : exports.export_actions)
        all << a;
    all << exports.act_open_folder;
    // Must stop the test on a mismatch, because the loop indexes the buttons by the length of this
    // list.
    ASSERT_EQ(window.toolbar_buttons.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(window.toolbar_buttons[i]->text(),
                  " " + split_label_symbol(all[i]->iconText()).rest)
            << i;
    // The menu shows the longer name of the same command.
    EXPECT_EQ(all[1]->iconText(), "📂  Importă fișier");
    EXPECT_EQ(window.toolbar_buttons[1]->text(), " Importă fișier");
    EXPECT_EQ(imports.act_import_file->text(), "Importă fișier (TXT/CSV)…");
    EXPECT_TRUE(menu("Fișier")->actions().contains(imports.act_import_file));
    EXPECT_TRUE(menu("Fișier")->actions().contains(kml.act_import_kml));
    EXPECT_TRUE(menu("Fișier")->actions().contains(dxf.act_import_dxf_points));
    EXPECT_TRUE(menu("Fișier")->actions().contains(dxf.act_export_dxf_kml));
    EXPECT_TRUE(menu("Opțiuni")->actions().contains(conversion.act_transdat));
    // Compares pointers, so the menu must hold these same action objects in this order and nothing
    // else, not even a separator.
    EXPECT_EQ(menu("Temă")->actions(), themes.theme_actions);
}

TEST_F(ShellAlone, AButtonRunsItsActionAndFollowsItsState)
{
    // The folder action comes last in the toolbar, and the add-row action used below comes first.
    QPushButton *folder = window.toolbar_buttons.back();
    folder->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Deschide folder");

    // The state is changed on the action, after the window was built; a button that had merely
    // copied it at that time would miss both changes.
    exports.act_open_folder->setEnabled(false);
    EXPECT_FALSE(folder->isEnabled());
    exports.act_open_folder->setEnabled(true);
    EXPECT_TRUE(folder->isEnabled());

    const size_t rows = session.rows().size();
    window.toolbar_buttons.front()->click();
    EXPECT_EQ(session.rows().size(), rows + 1);
}

TEST_F(ShellAlone, TheThemeActionsFollowTheSession)
{
    // The toggle names the theme it leads to, not the current one: it offers Light now and Dark
    // once Light is active.
    EXPECT_EQ(themes.act_toggle->text(), "☀  Light");
    EXPECT_EQ(window.btn_theme->text(), " Light");
    window.btn_theme->click();
    EXPECT_EQ(session.theme_name(), "Light");
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(themes.act_toggle->text(), "🌙  Dark");
    QStringList labels;
    for (const QAction *a : themes.theme_actions)
        labels << a->text();
    // The current theme carries a dot and the others spaces in its place. The outer parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(labels,
              (QStringList{"   Dark", "● Light", "   Ocean", "   Forest", "   Sunset", "   Mono"}));
}

} // namespace
} // namespace velamira
