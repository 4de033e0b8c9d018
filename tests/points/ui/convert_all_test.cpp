// Convert on the table: result lines, records, status texts, direction and
// TransDatRO toggles.
#include "app_fixture.h"

#include "base/theme.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace velamira;

// Ticked without an official grid, the choice must not claim the official
// transformation.
static const char NO_GRID_ACTIVATED[] =
    "TransDatRO activat, dar nicio grilă oficială nu e disponibilă — transformare standard.";

using ConvertAll = AppFixture;

namespace {

// Finds the button by its full label, including the doubled spaces round the arrow, anywhere below
// `root`; null when no label matches.
QRadioButton *direction_radio(QWidget *root, const char *text)
{
    for (QRadioButton *r : root->findChildren<QRadioButton *>())
        if (r->text() == QString::fromUtf8(text))
            return r;
    return nullptr;
}

} // namespace

TEST_F(ConvertAll, ReferencePointBothWays)
{
    for (const char *lat : {"46.5575817", "46,5575817"}) {
        fill(0, "", QString::fromLatin1(lat), "26.9807908");
        ASSERT_TRUE(app->conversion().convert_all());
        // The second pass converts the same row again and must still find one result, so a
        // conversion replaces the earlier list and doesn't add to it.
        ASSERT_EQ(app->session().results().size(), 1u);
        const ResultRecord &r = app->session().results()[0];
        EXPECT_NEAR(r.point.east, 651967.563, 0.01);
        EXPECT_NEAR(r.point.north, 563892.256, 0.01);
        EXPECT_EQ(r.name, "1");
        EXPECT_FALSE(r.point.height); // unknown, shown as 0.000
        EXPECT_EQ(r.desc, "");
        // cs2cs gives E 651967.5638, N 563892.2603.
        EXPECT_EQ(row(0)->result_line(), "Stereo70 →  Est(Y)=651967.564  Nord(X)=563892.260");
        EXPECT_EQ(row(0)->result_text(), "1 651967.564 563892.260");
        EXPECT_EQ(status(), "Convertit 1 punct. Apasă „Copy” pe orice rând pentru a copia.");
    }

    // The direction is changed before the new values are filled in, because the change keeps what
    // was typed: the old degrees would otherwise be read as metres.
    app->session().set_direction(Direction::st2wgs);
    fill(0, "", "651967.563", "563892.256");
    ASSERT_TRUE(app->conversion().convert_all());
    const ResultRecord &r = app->session().results()[0];
    EXPECT_NEAR(r.point.north, 46.5575817, 0.0000002);
    EXPECT_NEAR(r.point.east, 26.9807908, 0.0000002);
    // cs2cs gives lat 46.5575816617, lon 26.9807907975.
    EXPECT_EQ(row(0)->result_line(), "WGS84 →  Lat=46.55758166  Lon=26.98079080");
}

TEST_F(ConvertAll, CountsErrorsAndClearsRowsWithoutCoordinates)
{
    // Rows 0 to 3 are used after adding two, so the fixture's table has to begin with at least two
    // rows.
    app->point_table().add_row(false);
    app->point_table().add_row(false);
    fill(0, "A", "46.5", "26.9", "abc");
    fill(1, "B", "46.5", ""); // only one coordinate: an error
    fill(2, "C", "46.6", "27.0", "5");
    fill(3, "D", "", "", "7", "desc"); // no coordinates: cleared, no error
    // An old result is planted so that the checks at the end can tell a cleared row from one that
    // was never touched.
    row(3)->set_result("old", "old", true);
    ASSERT_TRUE(app->conversion().convert_all());
    // Only C converts: A has a bad height, B lacks a coordinate and D has none.
    EXPECT_EQ(app->session().results().size(), 1u);
    // Two errors are counted, A and B. D is left out of the count, and one point takes the
    // singular "Convertit 1 punct".
    EXPECT_EQ(status(), "Convertit 1 punct · 2 erori — F8: următoarea eroare. Apasă „Copy” pe "
                        "orice rând pentru a copia.");
    EXPECT_EQ(row(1)->result_line(), "✕ valori invalide");
    EXPECT_FALSE(row(1)->result_ok());
    EXPECT_FALSE(row(1)->copy_enabled());
    // A height that does not read is said, not taken as 0.
    EXPECT_EQ(row(0)->result_line(), "✕ cota (Z) nu este un număr: „abc”");
    EXPECT_TRUE(row(3)->result_line().isEmpty());
    EXPECT_FALSE(row(3)->copy_enabled());
}

TEST_F(ConvertAll, ARowThatProjRefusesAmongGoodRows)
{
    app->point_table().add_row(false);
    fill(0, "A", "46.5575817", "26.9807908");
    fill(1, "B", "95", "26.9"); // a latitude beyond the pole: refused before PROJ
    fill(2, "C", "46.567", "26.9147", "3");
    ASSERT_TRUE(app->conversion().convert_all());
    // The list holds converted rows only, so C, the third row of the table, is its second entry.
    ASSERT_EQ(app->session().results().size(), 2u);
    EXPECT_EQ(app->session().results()[0].name, "A");
    EXPECT_EQ(app->session().results()[1].name, "C");
    // The wording follows the counts on both sides: two points are plural and one error is
    // singular, the reverse of the test above.
    EXPECT_EQ(status(), "Convertite 2 puncte · 1 eroare — F8: următoarea eroare. Apasă „Copy” pe "
                        "orice rând pentru a copia.");
    EXPECT_EQ(row(0)->result_line(), "Stereo70 →  Est(Y)=651967.564  Nord(X)=563892.260");
    EXPECT_EQ(row(1)->result_line(), "✕ latitudine în afara intervalului ±90°");
    EXPECT_FALSE(row(1)->result_ok());
    EXPECT_FALSE(row(1)->copy_enabled());
    // The row's data and the widget that shows it are separate objects, so the error is checked in
    // both; the widget may be missing, hence the check for null.
    RowWidget *bad = app->point_table().table->widget_for(row(1));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->lbl_result->text(), "✕ latitudine în afara intervalului ±90°");
    // The colour comes from the current theme and not from a fixed value, so the test holds
    // whatever the palette is.
    EXPECT_EQ(bad->lbl_result->palette().color(QPalette::WindowText),
              QColor(app->palette().DANGER));
    EXPECT_FALSE(bad->btn_copy->isEnabled());
    // cs2cs gives E 646876.3147, N 564814.3308.
    EXPECT_EQ(row(2)->result_line(),
              "Stereo70 →  Est(Y)=646876.315  Nord(X)=564814.331  Z=3.000 (copiat)");
}

TEST_F(ConvertAll, NothingToConvert)
{
    fill(0, "P1", "", "", "12");
    // A height alone is nothing to convert, so the call returns false and says so in the status
    // line, without a dialog.
    EXPECT_FALSE(app->conversion().convert_all());
    EXPECT_EQ(status(), "Niciun punct valid de convertit.");
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(ConvertAll, SilentLeavesTheStatusLine)
{
    fill(0, "", "46.5", "26.9");
    // A text no conversion would write, so finding it again proves that the status line was left
    // alone.
    app->main_window().status("neschimbat");
    // The argument silences only the status message; the results and the row's own line are still
    // updated.
    ASSERT_TRUE(app->conversion().convert_all(true));
    EXPECT_EQ(status(), "neschimbat");
    EXPECT_EQ(app->session().results().size(), 1u);
    EXPECT_FALSE(row(0)->result_line().isEmpty());
}

TEST_F(ConvertAll, DirectionChangeClearsResultsAndKeepsValues)
{
    fill(0, "", "46.5", "26.9");
    ASSERT_TRUE(app->conversion().convert_all());
    app->session().set_direction(Direction::st2wgs);
    EXPECT_EQ(status(), "Direcție: Stereo70 → WGS84");
    EXPECT_TRUE(row(0)->result_line().isEmpty());
    // The number stays exactly as typed and is now read as an easting; only the meaning of the
    // column has changed.
    EXPECT_EQ(row(0)->var_a.get(), "46.5");
    // Labels 2 and 3 head the two coordinate columns, and they must follow the direction along
    // with the status line.
    EXPECT_EQ(app->point_table().table->hdr_labels[2]->text(), "Est / Y (Stereo70)");
    EXPECT_EQ(app->point_table().table->hdr_labels[3]->text(), "Nord / X (Stereo70)");
    EXPECT_EQ(app->session().results().size(), 1u); // until the next conversion
    app->session().set_direction(Direction::wgs2st);
    EXPECT_EQ(status(), "Direcție: WGS84 → Stereo70");
}

TEST_F(ConvertAll, TransDatRoChoiceWithoutProvider)
{
    // Without a provider the box can't be ticked by hand, but the session's value can still be set
    // by other means, as below.
    EXPECT_FALSE(app->conversion().chk_transdat->isEnabled());
    EXPECT_FALSE(app->conversion().chk_transdat->isChecked());
    EXPECT_FALSE(app->session().use_transdat());
    fill(0, "", "46.5575817", "26.9807908");
    ASSERT_TRUE(app->conversion().convert_all());
    // Copied out as a number, because the next conversion replaces the results it is read from.
    const double east = app->session().results()[0].point.east;

    app->session().set_use_transdat(true); // as the Options menu or a profile would
    EXPECT_EQ(status(), NO_GRID_ACTIVATED);
    EXPECT_TRUE(app->conversion().chk_transdat->isChecked());
    EXPECT_TRUE(row(0)->result_line().isEmpty());
    // The box shows what was chosen, this tells what is in force; without a grid the two differ.
    EXPECT_FALSE(app->conversion()._transdat_active());
    ASSERT_TRUE(app->conversion().convert_all());
    // Exact equality is right here, since both runs use the same standard transformation on the
    // same texts.
    EXPECT_EQ(app->session().results()[0].point.east, east);

    app->session().set_use_transdat(false);
    EXPECT_EQ(status(), "TransDatRO dezactivat — transformare standard.");
}

TEST_F(ConvertAll, EveryDirectionClickRunsItsFollowUpOnce)
{
    QRadioButton *to_stereo = direction_radio(root.get(), "WGS84  →  Stereo70");
    QRadioButton *to_wgs = direction_radio(root.get(), "Stereo70  →  WGS84");
    ASSERT_TRUE(to_stereo && to_wgs);
    // Counts the session's own signal, so that a follow-up run twice shows even when the second
    // run changes nothing on screen.
    QSignalSpy announced(&app->session(), &Session::direction_changed);
    const struct {
        QRadioButton *radio;
        const char *status;
        const char *heading;
    } clicks[] = {
        {to_stereo, "Direcție: WGS84 → Stereo70", "Latitudine (WGS84)"}, // already chosen
        {to_wgs, "Direcție: Stereo70 → WGS84", "Est / Y (Stereo70)"},
        {to_wgs, "Direcție: Stereo70 → WGS84", "Est / Y (Stereo70)"}, // already chosen
        {to_stereo, "Direcție: WGS84 → Stereo70", "Latitudine (WGS84)"},
    };
    int count = 0;
    for (const auto &c : clicks) {
        fill(0, "", "46.5", "26.9");
        // An old result and a neutral status are planted before each click, so every pass has
        // something the follow-up must change.
        row(0)->set_result("vechi", "vechi", true);
        app->main_window().status("neschimbat");
        // A click on the chosen radio doesn't toggle it, while a change of choice toggles two
        // buttons. Hanging the follow-up on toggling would give none in the first case and might
        // give two in the second.
        QTest::mouseClick(c.radio, Qt::LeftButton);
        EXPECT_EQ(announced.count(), ++count) << c.status; // one follow-up per click
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        EXPECT_TRUE(row(0)->result_line().isEmpty()) << c.status;
        EXPECT_EQ(app->point_table().table->hdr_labels[2]->text(), QString::fromUtf8(c.heading));
        EXPECT_TRUE(c.radio->isChecked());
        // The session must agree with the button as well, since the conversion takes its direction
        // from there.
        EXPECT_EQ(app->session().is_wgs_mode(), c.radio == to_stereo);
    }
}

TEST_F(ConvertAll, ChoicesSetFromElsewhereRunTheirFollowUps)
{
    // The menu and a loaded profile only set the values.
    row(0)->set_result("vechi", "vechi", true);
    app->session().set_direction(Direction::st2wgs);
    EXPECT_EQ(status(), "Direcție: Stereo70 → WGS84");
    EXPECT_TRUE(row(0)->result_line().isEmpty());
    // The button follows a value set in the session, the opposite way from a click.
    EXPECT_TRUE(direction_radio(root.get(), "Stereo70  →  WGS84")->isChecked());

    // Planted again, because the change above has already cleared it; setting the same direction
    // once more must do the full work too.
    row(0)->set_result("vechi", "vechi", true);
    app->main_window().status("neschimbat");
    app->session().set_direction(Direction::st2wgs); // the direction already in force, again
    EXPECT_EQ(status(), "Direcție: Stereo70 → WGS84");
    EXPECT_TRUE(row(0)->result_line().isEmpty());

    row(0)->set_result("vechi", "vechi", true);
    // Setting the TransDatRO choice in the session must clear old results as well, even though
    // without a grid the numbers would come out the same.
    app->session().set_use_transdat(true);
    EXPECT_EQ(status(), NO_GRID_ACTIVATED);
    EXPECT_TRUE(row(0)->result_line().isEmpty());
    EXPECT_TRUE(app->conversion().chk_transdat->isChecked());
}
