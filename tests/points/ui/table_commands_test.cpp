// The table's commands over the whole table: "Golește tabelul" and
// "Următoarea eroare" (F8), on long tables too.
#include "app_fixture.h"

#include <QRadioButton>
#include <QTest>

using namespace velamira;

// Each test changes the session's rows, fires a command through its action or the F8 key, and then
// compares what must agree: the selected index in the session, the mark on the row's widget and
// the status line. Indexes count from 0, while the status texts count rows from 1, so index 5 is
// reported as row 6.
class TableCommands : public AppFixture {
protected:
    // Grows the table to `n` rows, each named after its number.
    void grow_to(size_t n)
    {
        const QSignalBlocker quiet(app->session()); // one layout at the end
        // The size is read after add_row has returned, so it already counts the new row: the first
        // one added to a two-row table becomes P3. Rows that were there before keep their names,
        // and a table with n rows or more is left as it is.
        while (app->session().rows().size() < n)
            app->point_table().add_row(false)->var_name.set(
                QStringLiteral("P%1").arg(app->session().rows().size()));
        app->session().rows_refreshed();
        app->point_table().table->sync();
    }
    void press_f8()
    {
        root->activateWindow();
        QApplication::setActiveWindow(root.get());
        QTest::keyClick(root.get(), Qt::Key_F8);
    }
    int marked() const { return app->session().selected_index(); }
    // Whether the row is on screen, with its mark set.
    bool shown_marked(size_t i) const
    {
        // widget_for can give null for a row scrolled out of view, so a null here means the row is
        // not shown, not that the row is missing.
        RowWidget *w = app->point_table().table->widget_for(row(i));
        if (!w || !w->isVisible() || !w->radio->isChecked())
            return false;
        // QRect::contains wants the whole rectangle inside, so a row cut by the edge of the view
        // does not count as shown.
        const QRect view = app->point_table().table->canvas->rect();
        return view.contains(w->geometry());
    }
};

TEST_F(TableCommands, ClearAsksOnlyWhenRowsHoldTextAndKeepsThemOnNo)
{
    const struct {
        const char *name;
        bool filled, answer, cleared;
    } cases[] = {
        {"empty rows: nothing asked", false, false, true},
        {"points, answered Yes", true, true, true},
        {"points, answered No", true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves one empty row, and the two added below make three, so row(2) is the last one in
        // each case.
        app->session().clear_rows();
        app->point_table().add_row(false);
        app->point_table().add_row(false);
        if (c.filled)
            row(2)->var_desc.set("gard"); // any text counts, not only a point
        app->session().set_selected_index(2);
        dialogs->shown.clear();
        dialogs->yes_no_answers = {c.answer};
        // A marker text: if it is still there at the end, the command wrote nothing to the status
        // line.
        app->main_window().status("-");

        app->point_table().act_clear->trigger();

        ASSERT_EQ(dialogs->shown.size(), c.filled ? 1u : 0u);
        if (c.filled) {
            EXPECT_EQ(last_dialog().kind, "yes_no");
            EXPECT_EQ(last_dialog().title, "Golește tabelul");
        }
        if (c.cleared) {
            ASSERT_EQ(app->session().rows().size(), 1u);
            // The extra parentheses keep the comma in the array type from splitting the macro's
            // argument.
            EXPECT_TRUE(row(0)->get_values() == (std::array<QString, 5>{}));
            EXPECT_EQ(marked(), 0);
            EXPECT_TRUE(shown_marked(0));
            EXPECT_EQ(status(), "Tabel golit.");
        } else {
            EXPECT_EQ(app->session().rows().size(), 3u);
            EXPECT_EQ(row(2)->var_desc.get(), "gard");
            EXPECT_EQ(marked(), 2);
            EXPECT_EQ(status(), "-");
        }
    }
}

TEST_F(TableCommands, ClearEmptiesALongConvertedTable)
{
    grow_to(100000);
    // The filled row is at the far end, so the clear has to bring the view back from the bottom as
    // well as drop the text and the result.
    fill(99999, "Z", "46.5575817", "26.9807908");
    ASSERT_TRUE(app->conversion().convert_all());
    app->point_table().table->scroll_to_bottom();
    app->point_table().act_clear->trigger();
    ASSERT_EQ(app->session().rows().size(), 1u);
    EXPECT_TRUE(app->session().results().empty());
    EXPECT_EQ(app->point_table().table->scrollbar->value(), 0);
    EXPECT_TRUE(shown_marked(0));
    EXPECT_TRUE(app->point_table().table->widget_for(row(0))->e_name->text().isEmpty());
}

TEST_F(TableCommands, F8MarksAndShowsEachErrorInTurnThenWrapsAround)
{
    grow_to(100000);
    for (size_t i : {5u, 50000u, 99990u})
        row(i)->show_failure(QStringLiteral("valori invalide"));
    app->session().set_selected_index(0);

    const struct {
        size_t row;
        const char *status;
    } steps[] = {{5, "Rândul 6: valori invalide"},
                 {50000, "Rândul 50001: valori invalide"},
                 {99990, "Rândul 99991: valori invalide"},
                 {5, "Rândul 6: valori invalide"}}; // from the top again
    for (const auto &s : steps) {
        SCOPED_TRACE(s.row);
        press_f8();
        EXPECT_EQ(marked(), int(s.row));
        EXPECT_TRUE(shown_marked(s.row));
        EXPECT_EQ(status(), QString::fromUtf8(s.status));
    }
    // The search starts below the row the user marked.
    app->session().set_selected_index(60000);
    app->point_table().act_next_error->trigger();
    EXPECT_EQ(marked(), 99990);
}

TEST_F(TableCommands, AfterConvertTheStatusPointsToF8AndF8FindsTheErrors)
{
    app->point_table().add_row(false);
    fill(0, "A", "46.5575817", "26.9807908");
    fill(1, "B", "95", "26.9");
    fill(2, "C", "46.567", "x");
    // convert_all returns true although two of the three rows fail: latitude 95 is over 90, and x
    // is not a number.
    ASSERT_TRUE(app->conversion().convert_all());
    EXPECT_TRUE(status().contains("F8: următoarea eroare")) << status().toStdString();
    press_f8();
    EXPECT_EQ(marked(), 1);
    EXPECT_EQ(status(), "Rândul 2: latitudine în afara intervalului ±90°");
    press_f8();
    EXPECT_EQ(marked(), 2);
    press_f8();
    EXPECT_EQ(marked(), 1);

    // Without errors, nothing moves and the status says so.
    fill(1, "B", "46.5", "26.9");
    fill(2, "C", "46.567", "26.9");
    ASSERT_TRUE(app->conversion().convert_all());
    EXPECT_FALSE(status().contains("F8")) << status().toStdString();
    press_f8();
    EXPECT_EQ(marked(), 1);
    EXPECT_EQ(status(), "Nicio eroare în tabel.");
}
