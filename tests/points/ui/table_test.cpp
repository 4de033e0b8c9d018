// The point table: rows, stripes, the selection mark, deletion, scrolling,
// recycled widgets, focus, Tab and accessible names.
#include "app_fixture.h"

#include "base/theme.h"

#include <QAccessible>
#include <QClipboard>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace velamira;

namespace {

// Asks through the accessibility interface, so a test compares the name an assistive tool would
// get. An object without an interface gives an empty string, which fails the comparison instead of
// dereferencing null.
QString accessible_name(QObject *o)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Delivers the event synchronously, so the scroll value can be read as soon as this returns. Delta
// is in Qt's angle units, where 120 is one notch of a common wheel; a negative delta moves further
// down the table.
void wheel(QWidget *target, int delta)
{
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    // The pixel delta is left null, so the angle delta alone says how far to scroll.
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The colour the row's widgets really paint beside the selection mark.
QColor painted_stripe(QWidget *row_widget)
{
    const QImage image = row_widget->grab().toImage();
    // The half is taken from the image, not the widget: on a scaled display the grabbed image has
    // more pixels than the widget's logical height. Column 2 lies at the left edge, clear of the
    // radio button.
    return image.pixelColor(2, image.height() / 2);
}

// The stripe follows the row's position in the session, not its place on screen: index 100 gives
// PANEL and 101 gives PANEL_ALT, wherever the table is scrolled.
QColor stripe_of(const Palette &palette, int index)
{
    return QColor(index % 2 == 0 ? palette.PANEL : palette.PANEL_ALT);
}

} // namespace

// Shared helpers for the table tests. Rows are addressed by their zero-based session index, and a
// row's widgets are looked up afresh on each call because scrolling can hand a widget to another
// row.
class Table : public AppFixture {
protected:
    // The name uses the row count after the addition, since add_row is evaluated before the
    // argument of set. With the two starting rows the first new one is P3, so the row at index i
    // is named P(i+1).
    void add_rows(int n)
    {
        for (int i = 0; i < n; ++i)
            app->point_table().add_row(false)->var_name.set(
                QStringLiteral("P%1").arg(app->session().rows().size()));
        // The rows are added without scrolling; one sync after the loop brings the view up to date
        // before a test reads widgets or the scroll range.
        app->point_table().table->sync();
    }
    int scroll() const { return app->point_table().table->scrollbar->value(); }
    // Gives null for a row that has no widgets at the moment, so tests dereference it for rows in
    // view and check it first where that is in doubt.
    RowWidget *view(size_t i) { return app->point_table().table->widget_for(row(i)); }
};

TEST_F(Table, StartsWithTwoEmptyStripedRowsAndTheMarkOnTheFirst)
{
    ASSERT_EQ(app->session().rows().size(), 2u);
    // The stripe checks below prove something only while the theme gives the two stripes different
    // colours.
    ASSERT_NE(QColor(app->palette().PANEL), QColor(app->palette().PANEL_ALT));
    EXPECT_EQ(painted_stripe(view(0)), QColor(app->palette().PANEL));
    EXPECT_EQ(painted_stripe(view(1)), QColor(app->palette().PANEL_ALT));
    EXPECT_TRUE(view(0)->radio->isChecked());
    EXPECT_FALSE(view(1)->radio->isChecked());
    for (size_t i : {0u, 1u}) {
        EXPECT_TRUE(view(i)->lbl_result->text().isEmpty());
        EXPECT_FALSE(view(i)->btn_copy->isEnabled());
    }
    QStringList headings;
    for (QLabel *l : app->point_table().table->hdr_labels)
        headings << l->text();
    // The coordinate headings are the WGS84 ones, so this also pins the direction the application
    // starts in. The first and last columns, the mark and the delete button, have empty headings.
    EXPECT_EQ(headings, QStringList({"", "Cod/Nume", "Latitudine (WGS84)", "Longitudine (WGS84)",
                                     "Z / Cotă", "Descriere", "Maps", "Copiază", ""}));
}

TEST_F(Table, EveryVisibleMarkFollowsTheClickedOne)
{
    app->point_table().add_row(false);
    app->point_table().table->sync();
    // Reads every radio button again on each call, so an old mark that was not taken off shows up
    // as a second x. It dereferences each row's widgets, which needs all three rows to be in view.
    const auto marks = [this] {
        QString m;
        for (size_t i = 0; i < app->session().rows().size(); ++i)
            m += view(i)->radio->isChecked() ? u'x' : u'.';
        return m;
    };
    // Rows 3, 2, 3, then 3 again: a click on the set mark keeps it.
    const struct {
        size_t row;
        const char *marks;
    } clicks[] = {{2, "..x"}, {1, ".x."}, {2, "..x"}, {2, "..x"}, {0, "x.."}};
    for (const auto &c : clicks) {
        QTest::mouseClick(view(c.row)->radio, Qt::LeftButton);
        EXPECT_EQ(app->session().selected_index(), int(c.row));
        EXPECT_EQ(marks().toStdString(), c.marks) << "after a click on row " << c.row + 1;
    }
    // A mark set from elsewhere shows at once too.
    app->session().set_selected_index(1);
    // No sync stands between the change and this check: the view has to follow the session by
    // itself.
    EXPECT_EQ(marks().toStdString(), ".x.");
}

TEST_F(Table, TheLastRowCannotBeDeleted)
{
    // Brings the table down to one row through the method itself, without a button.
    app->point_table().delete_row(row(1));
    ASSERT_EQ(app->session().rows().size(), 1u);
    QTest::mouseClick(view(0)->btn_del, Qt::LeftButton);
    EXPECT_EQ(app->session().rows().size(), 1u);
    // One dialog after two deletion attempts: the first deletion passed silently and the refused
    // one reported once.
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(last_dialog().kind, "info");
    EXPECT_EQ(last_dialog().title, "Info");
    EXPECT_EQ(last_dialog().text, "Trebuie să rămână cel puțin un rând.");
}

TEST_F(Table, DeletingRenumbersStripesAndMarkButNotNames)
{
    app->point_table().add_row(false);
    fill(0, "", "46.1", "26.1");
    fill(1, "B", "46.2", "26.2");
    fill(2, "", "46.3", "26.3");
    // The mark goes on the last row, index 2, so that deleting a row above it changes the marked
    // row's position.
    QTest::mouseClick(view(2)->radio, Qt::LeftButton);
    EXPECT_EQ(app->session().selected_index(), 2);
    QTest::mouseClick(view(0)->btn_del, Qt::LeftButton);
    ASSERT_EQ(app->session().rows().size(), 2u);
    EXPECT_EQ(status(), "Rând șters.");
    EXPECT_EQ(row(0)->var_name.get(), "B");
    EXPECT_EQ(row(0)->index, 0);
    EXPECT_EQ(painted_stripe(view(0)), QColor(app->palette().PANEL));
    EXPECT_EQ(painted_stripe(view(1)), QColor(app->palette().PANEL_ALT));
    // The marked row has moved from index 2 to index 1, and neither remaining row shows the mark:
    // it does not travel with its row.
    EXPECT_FALSE(view(0)->radio->isChecked());
    EXPECT_FALSE(view(1)->radio->isChecked());
    // The same row was number 3 before the deletion, so its fields must be renamed for assistive
    // tools as well.
    EXPECT_EQ(accessible_name(view(1)->e_name), "Cod/Nume 2");
    // A nameless row converts under its new number.
    ASSERT_TRUE(app->conversion().convert_all(true));
    EXPECT_EQ(app->session().results()[1].name, "2");
}

TEST_F(Table, ValuesAreTrimmed)
{
    fill(0, " P1 ", "  46,5  ", "\t26.9 ", " 1 ", "  gard ");
    // The values come as name, A, B, Z and description, so index 4 is the description. Trimming
    // touches the ends alone: the decimal comma in 46,5 stays.
    const auto v = row(0)->get_values();
    EXPECT_EQ(v[0], "P1");
    EXPECT_EQ(v[1], "46,5");
    EXPECT_EQ(v[2], "26.9");
    EXPECT_EQ(v[4], "gard");
}

TEST_F(Table, TypingGoesIntoTheRowData)
{
    // The binding is checked both ways: keys typed in the field reach the row, and a value set on
    // the row appears in the field.
    QTest::keyClicks(view(1)->e_a, "46.5");
    EXPECT_EQ(row(1)->var_a.get(), "46.5");
    row(1)->var_b.set("26.9");
    EXPECT_EQ(view(1)->e_b->text(), "26.9");
}

TEST_F(Table, ResultLineAndCopy)
{
    // The arguments are the line shown, the text to copy and the success flag. Copy depends on the
    // second: here the result is marked as good but has nothing to copy, so the button stays
    // disabled.
    row(0)->set_result("text", "", true);
    EXPECT_EQ(view(0)->lbl_result->text(), "text");
    EXPECT_FALSE(view(0)->btn_copy->isEnabled());
    // A known status text makes it visible that copying an empty result reports nothing. The
    // method is called directly because a disabled button would swallow the click.
    app->main_window().status("before");
    app->point_table().copy_result(*row(0));
    EXPECT_EQ(status(), "before");

    row(0)->set_result("Stereo70 →  ...", "1 2 3", true);
    EXPECT_TRUE(view(0)->btn_copy->isEnabled());
    EXPECT_EQ(accessible_name(view(0)->lbl_result), "Stereo70 →  ...");
    QTest::mouseClick(view(0)->btn_copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1 2 3");
    EXPECT_EQ(status(), "Copiat: 1 2 3");

    row(0)->set_result("✕ valori invalide", {}, false);
    EXPECT_EQ(view(0)->lbl_result->property("ok").toBool(), false);
    EXPECT_FALSE(view(0)->btn_copy->isEnabled());
}

TEST_F(Table, WheelScrollsWholeUnitsTowardZero)
{
    add_rows(60);
    app->point_table().table->scroll_to_top();
    const int unit = app->point_table().table->scrollbar->singleStep();
    // The step is a tenth of the visible height in whole pixels, so the scroll distances below are
    // exact multiples of it.
    ASSERT_EQ(unit, app->point_table().table->canvas->height() / 10);
    // One notch down, so the value goes from 0 to one unit.
    wheel(view(0)->e_a, -120);
    EXPECT_EQ(scroll(), unit);
    // Three notches more, 1 + 3 = 4 units, although the event goes to a toolbar button outside the
    // table.
    wheel(app->main_window().toolbar_buttons[0], -360); // anywhere in the window
    EXPECT_EQ(scroll(), 4 * unit);
    // Two notches back up, 4 - 2 = 2 units.
    wheel(view(5)->e_a, 240);
    EXPECT_EQ(scroll(), 2 * unit);
    // Half a notch: 60 / 120 is cut to 0 units, so the table stays where it is.
    wheel(app->point_table().table->canvas, 60);
    EXPECT_EQ(scroll(), 2 * unit);
}

TEST_F(Table, AddingWithScrollShowsTheNewRowAtTheBottom)
{
    add_rows(40);
    // Starting at the top puts the end of the 42 rows out of sight, so the new row can be seen
    // only if the table really scrolls.
    app->point_table().table->scroll_to_top();
    PointRow *added = app->point_table().add_row(true);
    // Lets the event loop run, since the scrolling need not be finished when add_row returns.
    settle(120);
    RowWidget *w = app->point_table().table->widget_for(added);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_LE(w->geometry().bottom(), app->point_table().table->canvas->height());
    EXPECT_EQ(scroll(), app->point_table().table->scrollbar->maximum());
}

TEST_F(Table, OnlyVisibleRowsHaveWidgets)
{
    add_rows(5000);
    const int widgets = app->point_table().table->widget_count();
    EXPECT_LT(widgets, 60);
    app->point_table().table->scroll_to_bottom();
    // Jumping from the bottom to the middle and back makes the table show different rows each
    // time. A table that built new widgets for each jump would pass the limit of two extra checked
    // below.
    app->point_table().table->scrollbar->setValue(app->point_table().table->scrollbar->maximum() /
                                                  2);
    app->point_table().table->scroll_to_bottom();
    EXPECT_LE(app->point_table().table->widget_count(), widgets + 2);
    PointRow *last = app->session().rows().back().get();
    ASSERT_NE(view(app->session().rows().size() - 1), nullptr);
    EXPECT_EQ(app->point_table().table->widget_for(last)->e_name->text(), last->var_name.get());
    // The first row is far out of view and without focus, so it holds no widgets.
    EXPECT_EQ(view(0), nullptr);
}

TEST_F(Table, RecycledRowsShowTheirOwnDataMarkAndNames)
{
    add_rows(300);
    QTest::mouseClick(view(3)->radio, Qt::LeftButton);
    row(3)->set_result("r3", "c3", true);
    // The scroll value counts pixels, so 100 row heights put the row at index 100 at the top of
    // the view.
    app->point_table().table->scrollbar->setValue(100 * app->point_table().table->row_height());
    app->point_table().table->sync();
    // These widgets may have served other rows before, so anything left from row 3, its mark or
    // its result, would show here. For index 100 the expected texts are P101 and "Cod/Nume 101".
    for (PointRow *r : {row(100), row(101), row(102)}) {
        RowWidget *w = app->point_table().table->widget_for(r);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->e_name->text(), r->var_name.get());
        EXPECT_FALSE(w->radio->isChecked());
        EXPECT_TRUE(w->lbl_result->text().isEmpty());
        EXPECT_EQ(painted_stripe(w), stripe_of(app->palette(), r->index));
        EXPECT_EQ(accessible_name(w->e_name), QStringLiteral("Cod/Nume %1").arg(r->index + 1));
        EXPECT_EQ(accessible_name(w->e_a),
                  QStringLiteral("Latitudine (WGS84) %1").arg(r->index + 1));
    }
    app->point_table().table->scroll_to_top();
    // The mark and the result return from the session and the row, since the widgets showed other
    // rows in between.
    EXPECT_TRUE(view(3)->radio->isChecked());
    EXPECT_EQ(view(3)->lbl_result->text(), "r3");
    EXPECT_TRUE(view(3)->btn_copy->isEnabled());

    // Changing the direction must rename the coordinate fields of rows already on screen, keeping
    // the row number.
    app->session().set_direction(Direction::st2wgs);
    EXPECT_EQ(accessible_name(view(3)->e_a), "Est / Y (Stereo70) 4");
    EXPECT_EQ(accessible_name(view(3)->e_b), "Nord / X (Stereo70) 4");
}

TEST_F(Table, FocusedRowKeepsItsWidgetsWhileScrolledAway)
{
    add_rows(200);
    // A field gets keyboard focus only in the active window, so the window is activated first and
    // the events are then allowed to settle.
    root->activateWindow();
    view(1)->e_desc->setFocus();
    settle();
    ASSERT_TRUE(view(1)->e_desc->hasFocus());
    app->point_table().table->scroll_to_bottom();
    // An unfocused row would have lost its widgets here. The focused one keeps them, so typing can
    // go on while the row is out of view.
    RowWidget *kept = app->point_table().table->widget_for(row(1));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->e_desc->hasFocus());
    QTest::keyClicks(kept->e_desc, "gard");
    EXPECT_EQ(row(1)->var_desc.get(), "gard");
    // Had the kept widget been bound to another row as well, the typed text would turn up there.
    for (auto &r : app->session().rows())
        if (r.get() != row(1)) {
            EXPECT_NE(r->var_desc.get(), "gard");
        }
}

TEST_F(Table, TabWalksThroughFieldsAndRowsScrollingAsItGoes)
{
    add_rows(100);
    root->activateWindow();
    app->point_table().table->scroll_to_top();
    // Whole rows that fit: with a canvas of 400 and rows of 60 pixels this is 6, so indices 0 to 5
    // fit and index 6 is the first that does not.
    const int visible_rows =
        app->point_table().table->canvas->height() / app->point_table().table->row_height();
    PointRow *below = row(size_t(visible_rows + 1));
    PointRow *above = row(size_t(visible_rows));
    RowWidget *w = app->point_table().table->show_row(above);
    w->e_name->setFocus();
    settle();
    // The focus widget is read again for each key because every Tab moves it: name, A, B, Z, then
    // description.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), app->point_table().table->widget_for(above)->e_desc);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // Maps
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // ✕ (Copy is disabled)
    EXPECT_EQ(QApplication::focusWidget(), app->point_table().table->widget_for(above)->btn_del);
    // Tab leaves the row's last control, so the next row must be given widgets and scrolled into
    // view before it can take focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(app->point_table().table->widget_for(below), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), app->point_table().table->widget_for(below)->e_name);
    EXPECT_LE(app->point_table().table->widget_for(below)->geometry().bottom(),
              app->point_table().table->canvas->height());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), app->point_table().table->widget_for(above)->btn_del);
}

// A result belongs to the texts it was converted from: typing a new name,
// coordinate or height (or setting one) clears it, so Copy cannot hand out a
// point the row no longer holds. The description is not part of the point.
TEST_F(Table, EditingThePointClearsItsResult)
{
    struct Case {
        Field field;
        bool typed; // through the row's field, as the user does
        bool clears;
    };
    const Case cases[] = {
        {Field::b, true, true},      {Field::a, true, true},     {Field::name, true, true},
        {Field::z, true, true},      {Field::desc, true, false}, {Field::a, false, true},
        {Field::desc, false, false},
    };
    for (const Case &c : cases) {
        // The trace number holds the field in its tens and the way of editing in its units: 21 is
        // a typed edit of field 2.
        SCOPED_TRACE(int(c.field) * 10 + c.typed);
        app->session().set_direction(Direction::st2wgs);
        // Each case fills and converts again, because the case before it changed a text and may
        // have cleared the result.
        fill(0, "P1", "651967.563", "563892.256");
        ASSERT_TRUE(app->conversion().convert_all(true));
        ASSERT_FALSE(row(0)->result_line().isEmpty());
        ASSERT_TRUE(view(0)->btn_copy->isEnabled());
        if (c.typed) {
            QLineEdit *e = c.field == Field::name ? view(0)->e_name
                           : c.field == Field::a  ? view(0)->e_a
                           : c.field == Field::b  ? view(0)->e_b
                           : c.field == Field::z  ? view(0)->e_z
                                                  : view(0)->e_desc;
            e->setFocus();
            // Moves the cursor to the end without selecting, so the 7 is added to the text and
            // does not replace it.
            e->end(false);
            QTest::keyClick(e, Qt::Key_7);
            EXPECT_TRUE(e->text().endsWith(u'7'));
        } else {
            row(0)->var(c.field).set(row(0)->var(c.field).get() + u'7');
        }
        // The row's line, its copy text, the label and the button must agree; a stale one would
        // still offer the old point.
        EXPECT_EQ(row(0)->result_line().isEmpty(), c.clears);
        EXPECT_EQ(row(0)->result_text().isEmpty(), c.clears);
        EXPECT_EQ(view(0)->lbl_result->text().isEmpty(), c.clears);
        EXPECT_EQ(view(0)->btn_copy->isEnabled(), !c.clears);
    }
}

// A desktop with a large default font: the rows' fields and result line are
// measured in their own fonts, which the style sheet gives them.
class TableOnALargeDesktopFont : public Table {
protected:
    // The font is changed before the base SetUp, so the window is built under the large font.
    void SetUp() override
    {
        desktop_font = QApplication::font();
        QFont large = desktop_font;
        large.setPointSize(30);
        QApplication::setFont(large);
        Table::SetUp();
    }
    void TearDown() override
    {
        // The base teardown runs first, still under the large font. The application font is shared
        // by the whole process, so without the restore later tests would inherit 30 points.
        Table::TearDown();
        QApplication::setFont(desktop_font);
    }
    QFont desktop_font;
};

TEST_F(TableOnALargeDesktopFont, RowsAreMeasuredInTheirOwnFonts)
{
    RowWidget *w = view(0);
    ASSERT_NE(w, nullptr);
    // Makes sure the two fonts differ clearly; otherwise widths measured in the wrong font could
    // pass.
    ASSERT_GT(QFontMetrics(QApplication::font()).height(), 2 * w->e_a->fontMetrics().height());
    const struct {
        QLineEdit *field;
        int chars;
    } fields[] = {{w->e_name, 8}, {w->e_a, 15}, {w->e_b, 15}, {w->e_z, 8}, {w->e_desc, 12}};
    // The width is a number of average characters in the field's own font: at 7 pixels each, 15
    // characters give 105.
    for (const auto &f : fields)
        EXPECT_EQ(f.field->minimumWidth(), f.field->fontMetrics().averageCharWidth() * f.chars);
    // The result line: its own line, its margin below and the 4 pixels below it.
    const QMargins m = w->lbl_result->contentsMargins();
    EXPECT_LE(w->lbl_result->height(),
              w->lbl_result->fontMetrics().height() + m.top() + m.bottom() + 4);
}
