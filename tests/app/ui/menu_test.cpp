// The menu bar: its entries, the theme marks, the commands behind the
// entries, the check entry shared with the direction bar, and the keyboard.
#include "app_fixture.h"

#include "base/theme.h"

#include <QAccessible>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace velamira;

// Ticked without an official grid, the choice must not claim the official
// transformation.
static const char NO_GRID_ACTIVATED[] =
    "TransDatRO activat, dar nicio grilă oficială nu e disponibilă — transformare standard.";

namespace {

// Stands for a dividing line in the lists that entry_labels() builds, so one list comparison
// checks the wording, the order and the grouping of a menu together.
const char *const SEPARATOR = "---";

// Lists a menu's actions from top to bottom. A separator has no label worth comparing, so it
// becomes SEPARATOR instead of being dropped; `menu` must not be null.
QStringList entry_labels(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QString::fromLatin1(SEPARATOR) : a->text());
    return out;
}

// A missing interface gives an empty name, so the comparison fails with a readable message instead
// of a crash.
QString accessible_name(QAccessibleInterface *iface)
{
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Finds menus and entries by the text the user sees. Nothing is cached: each lookup starts from
// the window's current menu bar, which matters because a theme change or _build_menubar() replaces
// it.
class Menu : public AppFixture {
protected:
    QMenu *menu(const QString &title) const
    {
        for (QAction *a : app->main_window().menubar->actions())
            if (a->text() == title)
                return a->menu();
        // ADD_FAILURE is used because the ASSERT macros return without a value and so cannot stand
        // in a function that returns a pointer.
        ADD_FAILURE() << "no menu " << title.toStdString();
        return nullptr;
    }
    // The label must match exactly, including the prefix of a theme entry: "● Dark" when it is the
    // current theme, but three spaces and "Dark" when it is not.
    QAction *entry(const QString &menu_title, const QString &label) const
    {
        for (QAction *a : menu(menu_title)->actions())
            if (a->text() == label)
                return a;
        ADD_FAILURE() << "no entry " << label.toStdString();
        return nullptr;
    }
};

} // namespace

TEST_F(Menu, FourMenusWithTheirEntriesInOrder)
{
    ASSERT_NE(app->main_window().menubar, nullptr);
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"Fișier",
         {"Salvează setările ca profil…", "Încarcă profil…", "Profil implicit (la pornire)…",
          SEPARATOR, "Importă fișier (TXT/CSV)…", "Importă din KML/KMZ…", "Importă puncte din DXF…",
          "DXF → KML/KMZ (Google Earth)…", SEPARATOR, "Golește tabelul", SEPARATOR, "Ieșire"}},
        {"Opțiuni",
         {"WGS84 → Stereo70", "Stereo70 → WGS84", SEPARATOR, "Folosește TransDatRO (ANCPI)",
          SEPARATOR, "Următoarea eroare"}},
        {"Temă", {"● Dark", "   Light", "   Ocean", "   Forest", "   Sunset", "   Mono"}},
        {"Ajutor", {"README (ghid)", "Copyright", SEPARATOR, "Despre"}},
    };
    QStringList titles;
    for (QAction *a : app->main_window().menubar->actions())
        titles << a->text();
    // Comparing the whole list also catches an extra menu or a changed order, which the loop below
    // would not notice.
    EXPECT_EQ(titles, (QStringList{"Fișier", "Opțiuni", "Temă", "Ajutor"}));
    for (const auto &[title, labels] : expected) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(entry_labels(menu(title)), labels);
        EXPECT_FALSE(menu(title)->isTearOffEnabled());
    }
    // Only the TransDatRO entry is a check entry; the direction entries are plain.
    for (QAction *a : menu("Opțiuni")->actions()) {
        // One equality checks both directions: the TransDatRO entry must be checkable, and the
        // other entries, separators included, must not be.
        EXPECT_EQ(a->isCheckable(), a->text() == "Folosește TransDatRO (ANCPI)")
            << a->text().toStdString();
    }
    EXPECT_EQ(entry("Opțiuni", "Următoarea eroare")->shortcut(), QKeySequence(Qt::Key_F8));
}

TEST_F(Menu, EveryEntryIsNamedByItsLabelForAccessibility)
{
    QAccessibleInterface *bar =
        QAccessible::queryAccessibleInterface(app->main_window().menubar.data());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->childCount(), 4);
    for (int i = 0; i < bar->childCount(); ++i) {
        // The accessible children are matched to the actions by position, so child i of the bar
        // has to be action i.
        QAction *cascade = app->main_window().menubar->actions().at(i);
        EXPECT_EQ(accessible_name(bar->child(i)), cascade->text());
        QAccessibleInterface *drop_down = QAccessible::queryAccessibleInterface(cascade->menu());
        ASSERT_NE(drop_down, nullptr);
        const QList<QAction *> actions = cascade->menu()->actions();
        // Separators count as children too. With equal counts the index j means the same entry on
        // both sides; a separator is then passed over, as it has no label to compare.
        ASSERT_EQ(drop_down->childCount(), actions.size());
        for (int j = 0; j < actions.size(); ++j) {
            if (!actions[j]->isSeparator()) {
                EXPECT_EQ(accessible_name(drop_down->child(j)), actions[j]->text());
            }
        }
    }
}

TEST_F(Menu, ThemeMarkFollowsTheCurrentThemeWhenRebuilt)
{
    for (const QString &current : Theme::names()) {
        SCOPED_TRACE(current.toStdString());
        // Only the name in the session changes here; the bar is then rebuilt directly, so the mark
        // has to come from the session and not from a full theme change.
        app->session().set_theme_name(current);
        app->main_window()._build_menubar();
        EXPECT_EQ(root->findChildren<QMenuBar *>().size(), 1); // the earlier bar is gone
        const QStringList labels = entry_labels(menu("Temă"));
        ASSERT_EQ(labels.size(), 6);
        for (int i = 0; i < labels.size(); ++i) {
            // With "Light" current, for example, the second label must be "● Light" and the other
            // five must start with three spaces.
            const QString name = Theme::names().at(i);
            EXPECT_EQ(labels[i], (name == current ? "● " : "   ") + name);
        }
    }
}

// The first run switches from WGS84 to Stereo70 input. The second finds that direction already
// set, and must still clear the result, write the status and keep the right column title.
TEST_F(Menu, DirectionCommandRunsItsFollowUpEvenWhenRepeated)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The input has to suit the direction in force: degrees in the first run, Stereo70 metres
        // in the second, or there would be no result to clear.
        if (app->session().is_wgs_mode()) {
            fill(0, "A", "46.5575817", "26.9807908");
        } else {
            fill(0, "A", "651967.563", "563892.256");
        }
        ASSERT_TRUE(app->conversion().convert_all(false));
        ASSERT_FALSE(row(0)->result_text().isEmpty());
        // Overwrites the status, so that the message expected below can only come from this
        // trigger and not from the previous run.
        app->main_window().status("-");
        entry("Opțiuni", "Stereo70 → WGS84")->trigger();
        EXPECT_EQ(app->session().direction(), Direction::st2wgs);
        EXPECT_EQ(status(), "Direcție: Stereo70 → WGS84");
        EXPECT_TRUE(row(0)->result_text().isEmpty());
        EXPECT_EQ(app->point_table().table->hdr_labels[2]->text(), "Est / Y (Stereo70)");
    }
    entry("Opțiuni", "WGS84 → Stereo70")->trigger();
    EXPECT_EQ(app->session().direction(), Direction::wgs2st);
    EXPECT_EQ(status(), "Direcție: WGS84 → Stereo70");
}

TEST_F(Menu, TransDatROEntrySharesTheCheckBoxValueAndStaysEnabledWithoutAGrid)
{
    QAction *check = entry("Opțiuni", "Folosește TransDatRO (ANCPI)");
    ASSERT_FALSE(app->conversion().chk_transdat->isEnabled()); // no grid beside the tests
    EXPECT_TRUE(check->isEnabled());
    EXPECT_FALSE(check->isChecked());

    // Triggering a check entry toggles it. The choice reaches the session and the check box even
    // though that box is disabled, while _transdat_active() stays false because there is no grid
    // to use.
    check->trigger();
    EXPECT_TRUE(app->session().use_transdat());
    EXPECT_TRUE(app->conversion().chk_transdat->isChecked());
    EXPECT_EQ(status(), NO_GRID_ACTIVATED);
    EXPECT_FALSE(app->conversion()._transdat_active());

    app->session().set_use_transdat(false); // as the check box or a profile would
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(status(), "TransDatRO dezactivat — transformare standard.");
}

TEST_F(Menu, EntriesCallTheirCommands)
{
    const struct {
        const char *menu, *entry, *kind, *title;
    } cases[] = {
        {"Fișier", "Salvează setările ca profil…", "ask_text", "Salvează profil"},
        {"Fișier", "Încarcă profil…", "info", "Profile"}, // no profiles file yet
        {"Fișier", "Profil implicit (la pornire)…", "info", "Profile"},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so that last_dialog() cannot return a dialog left by the entry
        // before.
        dialogs->shown.clear();
        entry(c.menu, c.entry)->trigger();
        ASSERT_FALSE(dialogs->shown.empty()) << c.entry;
        EXPECT_EQ(last_dialog().kind, QString::fromUtf8(c.kind)) << c.entry;
        EXPECT_EQ(last_dialog().title, QString::fromUtf8(c.title)) << c.entry;
    }
    // The label carries three spaces because Ocean is not yet current. After the trigger the entry
    // is looked up again, now with the mark.
    entry("Temă", "   Ocean")->trigger();
    EXPECT_EQ(status(), "Temă: Ocean");
    EXPECT_NE(entry("Temă", "● Ocean"), nullptr);
    const struct {
        const char *entry, *title;
    } opens[] = {
        {"Importă fișier (TXT/CSV)…", "Importă fișier coordonate"},
        {"Importă din KML/KMZ…", "Importă KML / KMZ"},
    };
    for (const auto &o : opens) {
        dialogs->shown.clear();
        entry("Fișier", o.entry)->trigger();
        ASSERT_FALSE(dialogs->shown.empty()) << o.entry;
        EXPECT_EQ(last_dialog().kind, "open_file") << o.entry;
        EXPECT_EQ(last_dialog().title, QString::fromUtf8(o.title)) << o.entry;
    }
}

TEST_F(Menu, ExitClosesTheMainWindow)
{
    ASSERT_TRUE(root->isVisible());
    entry("Fișier", "Ieșire")->trigger();
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(dialogs->shown.empty()); // nothing is asked
}

TEST_F(Menu, AltThenArrowsOpenTheMenus)
{
    // The keys act on the active window, so it is activated and the event loop gets a turn before
    // Alt is sent.
    root->activateWindow();
    QApplication::setActiveWindow(root.get());
    settle();
    QTest::keyClick(root.get(), Qt::Key_Alt);
    settle();
    ASSERT_EQ(app->main_window().menubar->activeAction(),
              app->main_window().menubar->actions().at(0));
    // Alt has selected the first menu title; Right moves to the second, "Opțiuni", without opening
    // it, and Down then opens its drop-down.
    QTest::keyClick(app->main_window().menubar, Qt::Key_Right);
    EXPECT_EQ(app->main_window().menubar->activeAction(),
              app->main_window().menubar->actions().at(1));
    QTest::keyClick(app->main_window().menubar, Qt::Key_Down);
    settle();
    QMenu *options = menu("Opțiuni");
    EXPECT_TRUE(options->isVisible());
    // Closes the popup, so that it is not still open when the window is torn down.
    QTest::keyClick(options, Qt::Key_Escape);
}
