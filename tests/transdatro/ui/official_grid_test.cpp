// The window with an official grid beside the executable: TransDatRO's own
// or the national one shipped with the program. The header, the direction
// bar's check box and the status line tell which transformation Convert
// uses, and Convert gives the official numbers while the box is ticked.
#include "../official_grid.h"
#include "app_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace velamira;

namespace {

enum class GridBeside { TransDatRO, Shipped, BrokenTransDatROAndShipped };

class WithGrid : public AppFixture, public ::testing::WithParamInterface<GridBeside> {
protected:
    void SetUp() override
    {
        const QDir exe_dir(QCoreApplication::applicationDirPath());
        folder_ = exe_dir.filePath("TransDatRO 4.08");
        shipped_ = exe_dir.filePath(QLatin1String(SHIPPED_GRID_NAME));
        clean();
        const GridBeside beside = GetParam();
        if (beside != GridBeside::Shipped) {
            ASSERT_TRUE(QDir().mkpath(folder_ + "/Grile"));
            QFile grid(folder_ + "/Grile/ETRS89_KRASOVSCHI42_2DJ.GRD");
            ASSERT_TRUE(grid.open(QIODevice::WriteOnly));
            const QByteArray grd = test_grid::grd_bytes(test_grid::shipped_grid().shifts);
            grid.write(beside == GridBeside::TransDatRO ? grd : grd.left(100));
        }
        if (beside != GridBeside::TransDatRO)
            ASSERT_TRUE(QFile::copy(test_grid::shipped_grid_path(), shipped_));
        AppFixture::SetUp();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        clean();
    }
    void clean()
    {
        QDir(folder_).removeRecursively();
        QFile::remove(shipped_);
    }

    // Converts the control point in the first row and reads its record.
    std::pair<double, double> control_point()
    {
        fill(0, {}, "46.5575817", "26.9807908");
        EXPECT_TRUE(app->conversion().convert_all());
        EXPECT_EQ(app->session().results().size(), 1u);
        const Point &p = app->session().results().at(0).point;
        return {p.east, p.north};
    }

    QString folder_, shipped_;
};

const char *OFFICIAL_LABEL = "✓ Transformare oficială ANCPI (TransDatRO · Krasovski 1942)";

} // namespace

TEST_P(WithGrid, TheOfficialTransformationIsUsedAndAnnounced)
{
    ASSERT_TRUE(app->converter().provider_ok());
    EXPECT_EQ(app->conversion().grid_name(), GetParam() == GridBeside::TransDatRO
                                                 ? QStringLiteral("ETRS89_KRASOVSCHI42_2DJ.GRD")
                                                 : QString::fromLatin1(SHIPPED_GRID_NAME));
    EXPECT_EQ(app->main_window().lbl_prec->text(), OFFICIAL_LABEL);
    EXPECT_TRUE(app->conversion().chk_transdat->isEnabled());
    EXPECT_TRUE(app->conversion().chk_transdat->isChecked());
    EXPECT_TRUE(app->conversion()._transdat_active());
    settle(300);
    EXPECT_EQ(status(), "Transformare ANCPI activă (TransDatRO). Gata.");

    const auto [e, n] = control_point();
    EXPECT_NEAR(e, 651967.607, 0.001);
    EXPECT_NEAR(n, 563892.154, 0.001);
    EXPECT_EQ(row(0)->result_line(), "Stereo70 →  Est(Y)=651967.607  Nord(X)=563892.154");
    // The single-point conversions the exports use make the same choice.
    const auto en = app->conversion()._wgs_to_stereo(26.9807908, 46.5575817);
    ASSERT_TRUE(en);
    EXPECT_EQ(en->x, e);
    const auto back = app->conversion()._stereo_to_wgs(651967.607, 563892.154);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, 26.9807908, 2e-8);
    EXPECT_NEAR(back->y, 46.5575817, 2e-8);
}

TEST_P(WithGrid, UntickedTheStandardTransformationIsUsedAndSaid)
{
    settle(300); // the start-up message is written before the clicks
    QAction *entry = nullptr;
    for (QAction *cascade : app->main_window().menubar->actions())
        for (QAction *a : cascade->menu()->actions())
            if (a->text() == "Folosește TransDatRO (ANCPI)")
                entry = a;
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isChecked());

    QTest::mouseClick(app->conversion().chk_transdat, Qt::LeftButton);
    EXPECT_FALSE(app->session().use_transdat());
    EXPECT_FALSE(entry->isChecked());
    EXPECT_EQ(status(), "TransDatRO dezactivat — transformare standard.");
    EXPECT_TRUE(app->main_window().lbl_prec->text().startsWith("Transformare standard (EPSG)"));
    const auto [e, n] = control_point();
    EXPECT_NEAR(e, 651967.564, 0.001);
    EXPECT_NEAR(n, 563892.260, 0.001);

    entry->trigger();
    EXPECT_TRUE(app->conversion().chk_transdat->isChecked());
    EXPECT_TRUE(app->conversion()._transdat_active());
    EXPECT_EQ(status(), "TransDatRO activat — transformare ANCPI.");
    EXPECT_EQ(app->main_window().lbl_prec->text(), OFFICIAL_LABEL);
    EXPECT_NEAR(control_point().first, 651967.607, 0.001);
}

// The program's own start: the window shows while a worker reads PROJ's
// database and the grid; a Convert right away waits for them and gives the
// official numbers, and the window then says what it found.
TEST_P(WithGrid, ConvertRightAfterABackgroundStartWaitsForTheEngine)
{
    make(Components{}, EngineStart::in_background);
    EXPECT_TRUE(app->conversion().chk_transdat->isEnabled());
    EXPECT_EQ(app->main_window().lbl_prec->text(), OFFICIAL_LABEL);
    const auto [e, n] = control_point();
    EXPECT_NEAR(e, 651967.607, 0.001);
    EXPECT_NEAR(n, 563892.154, 0.001);
    settle(300);
    EXPECT_EQ(status(), "Transformare ANCPI activă (TransDatRO). Gata.");
    EXPECT_TRUE(app->conversion().chk_transdat->isChecked());
    EXPECT_EQ(app->main_window().lbl_prec->text(), OFFICIAL_LABEL);
    EXPECT_EQ(row(0)->result_line(), "Stereo70 →  Est(Y)=651967.607  Nord(X)=563892.154");
}

INSTANTIATE_TEST_SUITE_P(Grids, WithGrid,
                         ::testing::Values(GridBeside::TransDatRO, GridBeside::Shipped,
                                           GridBeside::BrokenTransDatROAndShipped));
