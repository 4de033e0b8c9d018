// Convert on the table: result lines, records, status texts, direction and
// TransDatRO toggles.
#include "app_fixture.h"

#include "points/number_text.h"

#include <QCheckBox>

using namespace velamira;

using ConvertAll = AppFixture;

TEST_F(ConvertAll, ReferencePointBothWays)
{
    for (const char *lat : {"46.5575817", "46,5575817"}) {
        fill(0, "", QString::fromLatin1(lat), "26.9807908");
        ASSERT_TRUE(app->convert_all());
        ASSERT_EQ(app->results().size(), 1u);
        const ResultRecord &r = app->results()[0];
        EXPECT_NEAR(r.c1, 651967.563, 0.01);
        EXPECT_NEAR(r.c2, 563892.256, 0.01);
        EXPECT_EQ(r.name, "1");
        EXPECT_EQ(r.z, 0.0);
        EXPECT_EQ(r.desc, "");
        const QString e = fixed(r.c1, 3), n = fixed(r.c2, 3);
        EXPECT_EQ(row(0)->result_line(),
                  QStringLiteral("Stereo70 →  Est(X)=%1  Nord(Y)=%2  Z=0.000").arg(e, n));
        EXPECT_EQ(row(0)->result_text(), QStringLiteral("1 %1 %2 0.000").arg(e, n));
        EXPECT_EQ(status(), "Convertite 1 puncte. Apasă „Copy” pe orice rând pentru a copia.");
    }

    app->direction->set("st2wgs");
    app->on_direction_change();
    fill(0, "", "651967.563", "563892.256");
    ASSERT_TRUE(app->convert_all());
    const ResultRecord &r = app->results()[0];
    EXPECT_NEAR(r.c1, 46.5575817, 0.0000002);
    EXPECT_NEAR(r.c2, 26.9807908, 0.0000002);
    EXPECT_EQ(row(0)->result_line(), QStringLiteral("WGS84 →  Lat=%1  Lon=%2  Z=0.000")
                                       .arg(fixed(r.c1, 8), fixed(r.c2, 8)));
}

TEST_F(ConvertAll, CountsErrorsAndClearsRowsWithoutCoordinates)
{
    app->add_row(false);
    app->add_row(false);
    fill(0, "A", "46.5", "26.9", "abc");
    fill(1, "B", "46.5", "");           // only one coordinate: an error
    fill(2, "C", "46.6", "27.0", "5");
    fill(3, "D", "", "", "7", "desc"); // no coordinates: cleared, no error
    row(3)->set_result("old", "old", true);
    ASSERT_TRUE(app->convert_all());
    EXPECT_EQ(app->results().size(), 2u);
    EXPECT_EQ(status(),
              "Convertite 2 puncte · 1 erori. Apasă „Copy” pe orice rând pentru a copia.");
    EXPECT_EQ(row(1)->result_line(), "✕ valori invalide");
    EXPECT_FALSE(row(1)->result_ok());
    EXPECT_FALSE(row(1)->copy_enabled());
    EXPECT_TRUE(row(0)->result_line().endsWith("Z=0.000"));
    EXPECT_TRUE(row(3)->result_line().isEmpty());
    EXPECT_FALSE(row(3)->copy_enabled());
}

TEST_F(ConvertAll, NothingToConvert)
{
    fill(0, "P1", "", "", "12");
    EXPECT_FALSE(app->convert_all());
    EXPECT_EQ(status(), "Niciun punct valid de convertit.");
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(ConvertAll, SilentLeavesTheStatusLine)
{
    fill(0, "", "46.5", "26.9");
    app->status("neschimbat");
    ASSERT_TRUE(app->convert_all(true));
    EXPECT_EQ(status(), "neschimbat");
    EXPECT_EQ(app->results().size(), 1u);
    EXPECT_FALSE(row(0)->result_line().isEmpty());
}

TEST_F(ConvertAll, DirectionChangeClearsResultsAndKeepsValues)
{
    fill(0, "", "46.5", "26.9");
    ASSERT_TRUE(app->convert_all());
    app->direction->set("st2wgs");
    app->on_direction_change();
    EXPECT_EQ(status(), "Direcție: Stereo70 → WGS84");
    EXPECT_TRUE(row(0)->result_line().isEmpty());
    EXPECT_EQ(row(0)->var_a.get(), "46.5");
    EXPECT_EQ(app->table->hdr_labels[2]->text(), "Est / X (Stereo70)");
    EXPECT_EQ(app->table->hdr_labels[3]->text(), "Nord / Y (Stereo70)");
    EXPECT_EQ(app->results().size(), 1u); // until the next conversion
    app->direction->set("wgs2st");
    app->on_direction_change();
    EXPECT_EQ(status(), "Direcție: WGS84 → Stereo70");
}

TEST_F(ConvertAll, TransDatRoChoiceWithoutProvider)
{
    EXPECT_FALSE(app->chk_transdat->isEnabled());
    EXPECT_FALSE(app->chk_transdat->isChecked());
    EXPECT_FALSE(app->use_transdat->flag());
    fill(0, "", "46.5575817", "26.9807908");
    ASSERT_TRUE(app->convert_all());
    const double east = app->results()[0].c1;

    app->use_transdat->set(true); // as the Options menu or a profile would
    app->on_transdat_toggle();
    EXPECT_EQ(status(), "TransDatRO activat — transformare ANCPI.");
    EXPECT_TRUE(app->chk_transdat->isChecked());
    EXPECT_TRUE(row(0)->result_line().isEmpty());
    EXPECT_FALSE(app->_transdat_active());
    ASSERT_TRUE(app->convert_all());
    EXPECT_EQ(app->results()[0].c1, east);

    app->use_transdat->set(false);
    app->on_transdat_toggle();
    EXPECT_EQ(status(), "TransDatRO dezactivat — transformare standard.");
}
