// Theme switching: the window is built again in the new palette and keeps
// what the user entered.
#include "app/ui/qt_dialogs.h"
#include "app_fixture.h"
#include "theme_fixture.h"

#include "app/ui/appearance.h"
#include "app/ui/window.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

using namespace velamira;

namespace {

// Flattens the table into one list, row after row with five texts each, so that one comparison
// covers both the contents and the order of the rows: three rows give 15 texts.
QStringList texts_of(const App *app)
{
    QStringList out;
    for (const auto &row : app->session().rows())
        for (const QString &t : row->get_values())
            out << t;
    return out;
}

} // namespace

using ThemeSwitch = AppFixture;

// The button leads from Light to Dark and from the other themes tried here to Light. Its text then
// names the next target, so after Sunset to Light it reads Dark.
TEST_F(ThemeSwitch, ThemeButtonLeadsToLightAndBack)
{
    struct Case {
        const char *from, *to, *button_after;
    } cases[] = {
        {"Sunset", "Light", " Dark"},
        {"Light", "Dark", " Light"},
        {"Dark", "Light", " Dark"},
        {"Mono", "Light", " Dark"},
    };
    settle(250); // past the start-up message
    for (const auto &c : cases) {
        app->themes()._rebuild_with_theme(c.from);
        settle();
        // The button is fetched from main_window() for each click, because the rebuild just before
        // has made the window's widgets anew.
        QTest::mouseClick(app->main_window().btn_theme, Qt::LeftButton);
        settle();
        EXPECT_EQ(app->session().theme_name(), QLatin1String(c.to)) << c.from;
        EXPECT_EQ(app->main_window().btn_theme->text(), QString::fromUtf8(c.button_after))
            << c.from;
        EXPECT_EQ(status(), QStringLiteral("Temă: ") + c.to) << c.from;
    }
}

TEST_F(ThemeSwitch, ChoosingTheMarkedThemeChangesNothing)
{
    // Gives the session a result and the status line a known text, both of which a rebuild would
    // replace, so that "nothing changed" can be told from "rebuilt with the same colours".
    fill(0, "1", "46.5575817", "26.9807908");
    ASSERT_TRUE(app->conversion().convert_all(true));
    app->main_window().status("Rând șters.");
    // A rebuild deletes the table at once; a new one may take its address.
    QPointer<PointTable> table = app->point_table().table;
    app->themes()._aplica_tema_meniu("Dark");
    EXPECT_EQ(app->point_table().table, table.data());
    EXPECT_FALSE(row(0)->result_line().isEmpty());
    EXPECT_EQ(app->session().results().size(), 1u);
    EXPECT_EQ(status(), "Rând șters.");

    // The counter-check: the same command with another theme does rebuild, which shows that the
    // checks above can tell the difference.
    app->themes()._aplica_tema_meniu("Ocean");
    EXPECT_TRUE(table.isNull());
    EXPECT_EQ(status(), "Temă: Ocean");
    EXPECT_EQ(app->session().theme_name(), "Ocean");
}

TEST_F(ThemeSwitch, RowsBulkTextDirectionAndSelectionSurvive)
{
    settle(250); // past the start-up message
    // The fixture starts with two rows. This third one is filled with empty texts to show that a
    // blank row is carried over and not dropped.
    app->point_table().add_row(false);
    // The padding is there to be trimmed by the rebuild: " 101 " comes back as "101" and "  gard
    // " as "gard".
    fill(0, " 101 ", "564814.331", "646876.315", "142.3", "  gard  ");
    fill(1, "102", "564900", "646900");
    fill(2, "", "", "", "", "");
    // The coordinates entered above are Stereo70 metres, so the direction has to be set before
    // convert_all reads them.
    app->session().set_direction(Direction::st2wgs);
    ASSERT_TRUE(app->conversion().convert_all(true));
    ASSERT_FALSE(row(0)->result_line().isEmpty());
    app->session().set_selected_index(1);
    // Has a blank line, trailing spaces and a final line break on purpose: unlike the rows' texts,
    // the bulk text must come back unchanged, character for character.
    const QString bulk = "P1 46.5 26.9\n\nP2 46.6 27.0  \n";
    app->imports().set_box_text(bulk);

    app->themes()._rebuild_with_theme("Forest");
    settle();

    EXPECT_EQ(texts_of(app), QStringList({"101", "564814.331", "646876.315", "142.3", "gard", "102",
                                          "564900", "646900", "", "", "", "", "", "", ""}));
    // Results are not carried over. The rows lose their result lines and their Copy buttons are
    // disabled until the next conversion, in step with the session's empty result list.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(row(i)->result_line().isEmpty()) << i;
        EXPECT_FALSE(row(i)->copy_enabled()) << i;
    }
    EXPECT_TRUE(app->session().results().empty());
    EXPECT_EQ(app->imports().box_text(), bulk);
    EXPECT_EQ(app->session().direction(), Direction::st2wgs);
    // The new table takes its headings from the direction kept in the session, not from a default.
    EXPECT_EQ(app->point_table().table->hdr_labels[2]->text(), "Est / Y (Stereo70)");
    EXPECT_EQ(app->session().selected_index(), 1);
    // The session keeps the selection as an index, and the new widgets must show it: index 1 ticks
    // the second row's radio button and leaves the first one's clear.
    RowWidget *second = app->point_table().table->show_row(row(1));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->radio->isChecked());
    EXPECT_FALSE(app->point_table().table->show_row(row(0))->radio->isChecked());
    EXPECT_EQ(status(), "Temă: Forest");
}

// An empty text has to be carried over like any other, so the new box may not treat it as "nothing
// saved" and fill in a text of its own.
TEST_F(ThemeSwitch, EmptiedBulkBoxStaysEmpty)
{
    app->imports().bulk_text()->clear();
    app->themes()._rebuild_with_theme("Light");
    EXPECT_EQ(app->imports().box_text(), "");
}

// The choice goes into the session directly, past the check box. With no grid to back it, the
// rebuild must clear it in both places, or the session and the box would disagree.
TEST_F(ThemeSwitch, TransDatChoiceWithoutGridIsOffAfterwards)
{
    app->session().set_use_transdat(true); // as the menu's check entry would
    app->themes()._rebuild_with_theme("Ocean");
    EXPECT_FALSE(app->session().use_transdat());
    EXPECT_FALSE(app->conversion().chk_transdat->isChecked());
}

TEST_F(ThemeSwitch, OldWidgetsAndChildWindowsGoTheWindowStays)
{
    // As at start-up: application style sheet and palette already set.
    style_scrollbars(Theme::palette("Dark"));
    apply_dialog_palette(Theme::palette("Dark"));
    make(Components{});
    // Opens the guide as a child dialog of the window and leaves it open, so that closing it is up
    // to the rebuild.
    app->main_window()._afis_help();
    QWidget *guide = root->findChild<QDialog *>();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->isVisible());
    // A QPointer turns null when its object is deleted, so deletion can be checked without
    // touching freed memory.
    QPointer<QWidget> guide_alive = guide;
    QPointer<PointTable> old_table = app->point_table().table;
    QPointer<QMenuBar> old_menubar = app->main_window().menubar.data();
    const QString title = root->windowTitle();

    app->themes()._rebuild_with_theme("Sunset");
    // The raw pointer may still be read here: the rebuild hides the dialog but defers its deletion
    // until the posted events are sent below.
    EXPECT_FALSE(guide->isVisible()); // gone from the screen at once
    // Deleted on the way back to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guide_alive.isNull());
    EXPECT_TRUE(old_table.isNull());
    EXPECT_TRUE(old_menubar.isNull());
    // Exactly one of each shows that the new widgets replaced the old ones and were not added
    // beside them.
    EXPECT_EQ(root->findChildren<PointTable *>().size(), 1);
    EXPECT_EQ(root->findChildren<QMenuBar *>().size(), 1);
    EXPECT_TRUE(root->findChildren<QDialog *>().isEmpty());
    // The new bar marks the new theme.
    QStringList marked;
    // Gathers all marked entries instead of stopping at the first, so a mark left on the old theme
    // would fail the comparison too.
    for (QAction *menu : app->main_window().menubar->actions())
        if (menu->text() == "Temă")
            for (QAction *a : menu->menu()->actions())
                if (a->text().startsWith("● "))
                    marked << a->text();
    EXPECT_EQ(marked, QStringList({"● Sunset"}));
    EXPECT_EQ(root->windowTitle(), title);
    EXPECT_GE(root->minimumWidth(), 900);
    EXPECT_GE(root->minimumHeight(), 700);
    // The window's own background, above the header, is the new BG.
    EXPECT_EQ(root->grab().toImage().pixelColor(300, 4), QColor("#241419"));

    // Ctrl+N still adds a row.
    const size_t before = app->session().rows().size();
    // A shortcut needs an active window, and the bulk box is the harder place for it because it
    // takes keys itself. The focus is asserted first, so that a failure below points to the
    // shortcut. Two live shortcuts for the same key would be ambiguous to Qt and trigger neither,
    // so one added row also shows that no old one is left.
    root->activateWindow();
    app->imports().bulk_text()->setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), app->imports().bulk_text());
    QTest::keyClick(app->imports().bulk_text(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(app->session().rows().size(), before + 1);
}

// Nothing of the window may be clipped at its start size, in any theme.
TEST_F(ThemeSwitch, NoButtonTextIsClippedInAnyTheme)
{
    // Must come before the window is made, since the widgets' sizes follow from the fonts they
    // get.
    install_font_substitutions(); // as the program does at start
    make(Components{});
    for (const QString &name : Theme::names()) {
        app->themes()._rebuild_with_theme(name);
        settle();
        // The counts keep the loops from passing on a window that shows nothing. With the two rows
        // at start there are 9 + 1 + 2 * 2 = 14 buttons.
        int buttons = 0, labels = 0;
        for (QPushButton *b : root->findChildren<QPushButton *>()) {
            if (!b->isVisible())
                continue;
            ++buttons;
            // The size hint covers the text, the icon and the padding, so a narrower button would
            // cut something off.
            EXPECT_GE(b->width(), b->sizeHint().width())
                << name.toStdString() << ": " << b->text().toStdString();
        }
        for (QLabel *l : root->findChildren<QLabel *>()) {
            // Wrapping labels are left out because they may rightly be narrower than their text
            // set on one line.
            if (!l->isVisible() || l->text().isEmpty() || l->wordWrap())
                continue;
            ++labels;
            // The contents rectangle leaves out frame and margins, so it is the room that the text
            // really has.
            EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()))
                << name.toStdString() << ": " << l->text().toStdString();
        }
        // The toolbar's nine, the theme button, and each row's Copy and delete.
        EXPECT_GE(buttons, 14) << name.toStdString();
        EXPECT_GE(labels, 10) << name.toStdString();
    }
}

// The controller alone: a theme change asks the window for one rebuild, with
// the rows' texts already trimmed and the results gone, then names the theme.
TEST_F(ThemeControllerAlone, EveryChangeOfTheSessionsThemeRebuildsOnce)
{
    // The pointer is used again after a second row is added and after the theme change, so a row
    // must keep its address through both.
    PointRow *first = session.add_row();
    // A space and a tab, at the start and at the end, so that the trimming is tried on more than
    // one kind of white space.
    first->var_name.set(" 101 ");
    first->var_desc.set("  gard\t");
    first->set_result("E 651967.563  N 563892.256", "651967.563\t563892.256");
    session.add_row()->var_a.set("46.5 ");
    // One empty record is enough to show that the list is cleared: the rebuild must find 0
    // results.
    session.set_results({ResultRecord{}});

    session.set_theme_name("Mono"); // as anyone may, not only the commands
    ASSERT_EQ(rebuilds.size(), 1u);
    EXPECT_EQ(rebuilds[0].theme, "Mono");
    // Each entry holds name, A, B, Z and description. The texts noted with the rebuild request are
    // checked, not the session's present ones, because the order matters: a window built before
    // the trimming would show the old texts.
    const std::vector<std::array<QString, 5>> trimmed = {{"101", "", "", "", "gard"},
                                                         {"", "46.5", "", "", ""}};
    EXPECT_EQ(rebuilds[0].texts, trimmed);
    EXPECT_EQ(rebuilds[0].result_lines, std::vector<QString>({"", ""}));
    EXPECT_EQ(rebuilds[0].results, 0u);
    EXPECT_FALSE(first->copy_enabled());
    EXPECT_EQ(statuses, QStringList({"Temă: Mono"}));
}

// The two ways to set a theme differ when it is already active: _aplica_tema_meniu("Dark") on Dark
// does nothing, while _rebuild_with_theme("Mono") on Mono still rebuilds. The latter also accepts
// a name in another case: "light" leads to Light.
TEST_F(ThemeControllerAlone, CommandsLeadToTheirThemes)
{
    struct Case {
        const char *from;
        std::function<void(ThemeController &)> command;
        const char *to; // nullptr: no change and no rebuild
    } cases[] = {
        {"Sunset", [](ThemeController &t) { t.toggle_theme(); }, "Light"},
        {"Light", [](ThemeController &t) { t.toggle_theme(); }, "Dark"},
        {"Dark", [](ThemeController &t) { t.toggle_theme(); }, "Light"},
        {"Dark", [](ThemeController &t) { t._aplica_tema_meniu("Dark"); }, nullptr},
        {"Dark", [](ThemeController &t) { t._aplica_tema_meniu("Ocean"); }, "Ocean"},
        {"Forest", [](ThemeController &t) { t._rebuild_with_theme("light"); }, "Light"},
        {"Mono", [](ThemeController &t) { t._rebuild_with_theme("Mono"); }, "Mono"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + (c.to ? c.to : "none"));
        session.set_theme_name(c.from);
        // Setting the starting theme may itself cause a rebuild and a status message, so both
        // records are emptied before the command under test runs.
        rebuilds.clear();
        statuses.clear();
        c.command(themes);
        // For a command without effect, the session's theme is checked too, since a silent change
        // would leave the window in the wrong colours.
        if (!c.to) {
            EXPECT_TRUE(rebuilds.empty());
            EXPECT_TRUE(statuses.isEmpty());
            EXPECT_EQ(session.theme_name(), QLatin1String(c.from));
            continue;
        }
        ASSERT_EQ(rebuilds.size(), 1u);
        EXPECT_EQ(rebuilds[0].theme, QLatin1String(c.to));
        EXPECT_EQ(statuses, QStringList({QStringLiteral("Temă: ") + c.to}));
    }
}

// Message boxes and Qt's own dialogs take the active palette and speak Romanian.
TEST_F(ThemeSwitch, QtDialogsFollowThePaletteAndSpeakRomanian)
{
    // Goes onto the application before the dialogs are made, so that they are created with the
    // translated texts.
    install_translations(qApp);
    apply_dialog_palette(app->palette());
    app->themes()._rebuild_with_theme("Sunset");
    // The rebuild must renew the application's palette as well as the window: Dark was applied
    // before it, and #241419 is the background that the window itself shows in Sunset.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#241419"));
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor("#f4e6e2"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), QColor("#1c0f13"));

    QMessageBox box(QMessageBox::Question, "Întrebare", "Continui?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Save);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Da");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nu");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Anulează");
    EXPECT_EQ(box.button(QMessageBox::Save)->text(), "Salvează");
    // The box has no parent, so its colours can only come from the application's palette.
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor("#241419"));

    QFileDialog dialog(root.get(), "Importă");
    // The labels can be found as child widgets only when Qt draws the dialog itself; a native one
    // has none.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList labels;
    for (QLabel *l : dialog.findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("Caută în:")) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("&Nume fișier:")) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("Fișiere de tipul:")) << labels.join(" | ").toStdString();
}

// Where "Segoe UI" and "Consolas" are missing, the button emoji are drawn in
// colour and the result line's arrow is as large as its letters.
TEST(LinuxFonts, ColourEmojiAndFullSizeArrow)
{
    // Font substitutions hold for the whole program, so this test needs neither a window nor the
    // fixture.
    install_font_substitutions();
    for (const char *emoji : {"🌍", "📍", "💾"}) {
        QLabel label(QString::fromUtf8(emoji));
        // Black text on white, smoothed in greys, has a saturation of about 0. Pixels above 80, on
        // a scale up to 255, therefore point to a font with coloured glyphs.
        label.setStyleSheet("background: #ffffff; color: #000000; font: bold 16pt 'Segoe UI';");
        label.adjustSize();
        const QImage image = label.grab().toImage();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).hsvSaturation() > 80)
                    ++coloured;
        EXPECT_GT(coloured, 10) << emoji;
    }
    QFont mono("Consolas");
    mono.setPointSize(8);
    const QFontMetrics m(mono);
    // Measures the drawn shape and not the advance width, because a small arrow inside a wide cell
    // would otherwise pass.
    EXPECT_GE(m.tightBoundingRect(QString::fromUtf8("→")).width(),
              m.tightBoundingRect("E").width());
}

// A ticked box shows a tick on the theme's TEAL, in every theme: a light fill
// alone (Mono) reads as an empty box.
TEST_F(ThemeSwitch, ATickedBoxLooksTickedInEveryTheme)
{
    // Pixels of `image` within `rect` no further than `tolerance` from `color`.
    const auto count = [](const QImage &image, const QRect &rect, const QColor &color,
                          int tolerance) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The comparison gives 0 or 1, which is added to the count. The distance is the
                // sum over the three channels: with a tolerance of 60 a pixel that is off by 20 in
                // each still counts, and with 0 only the exact colour does.
                n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                         std::abs(c.blue() - color.blue()) <=
                     tolerance;
            }
        return n;
    };
    for (const QString &name : Theme::names()) {
        SCOPED_TRACE(name.toStdString());
        app->themes()._rebuild_with_theme(name);
        settle();
        // Fetched again for each theme, because the rebuild replaces the check box.
        QCheckBox *box = app->conversion().chk_transdat;
        QStyleOptionButton option;
        option.initFrom(box);
        // Limits the count to the square itself, so that the colours of the label beside it cannot
        // add to it.
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        // The pixel counts below need a square of some size to mean anything.
        ASSERT_GE(indicator.width(), 10);
        const QColor teal(app->palette().TEAL), tick(Theme::ON_TEAL);
        box->setChecked(false);
        const QImage off = box->grab().toImage();
        box->setChecked(true);
        const QImage on = box->grab().toImage();
        // The unticked box is the control: with no TEAL pixel in it, those counted below must come
        // from the tick state.
        EXPECT_EQ(count(off, indicator, teal, 0), 0);
        EXPECT_GE(count(on, indicator, teal, 0), 20);
        // The tolerance lets the smoothed edges of the thin tick count as well, since few of its
        // pixels have the pure colour.
        EXPECT_GE(count(on, indicator, tick, 60), 4); // the tick
    }
}
