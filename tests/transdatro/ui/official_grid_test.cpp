// A TransDatRO folder beside the executable: the header, the direction bar's
// check box and the start-up message announce the official transformation.
#include "app_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace velamira;

namespace {

class OfficialGrid : public AppFixture {
protected:
    void SetUp() override
    {
        folder_ = QDir(QCoreApplication::applicationDirPath()).filePath("TransDatRO 4.08");
        QDir(folder_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder_ + "/Grile"));
        QFile grid(folder_ + "/Grile/ETRS89_KRASOVSCHI42_2DJ.GRD");
        ASSERT_TRUE(grid.open(QIODevice::WriteOnly));
        grid.close();
        AppFixture::SetUp();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        QDir(folder_).removeRecursively();
    }
    QString folder_;
};

} // namespace

TEST_F(OfficialGrid, IsAnnouncedAndTheChoiceIsOffered)
{
    ASSERT_NE(app->converter().transdat, nullptr);
    EXPECT_EQ(app->grid_name(), QStringLiteral("ETRS89_KRASOVSCHI42_2DJ.GRD"));
    EXPECT_EQ(app->converter().transdat->base_fwd, app->converter().fwd.get());
    EXPECT_EQ(app->lbl_prec->text(), "✓ Transformare oficială ANCPI (TransDatRO · Krasovski 1942)");
    EXPECT_TRUE(app->chk_transdat->isEnabled());
    EXPECT_TRUE(app->chk_transdat->isChecked());
    EXPECT_TRUE(app->_transdat_active());
    settle(300);
    EXPECT_EQ(status(), "Transformare ANCPI activă (TransDatRO). Gata.");
}

TEST_F(OfficialGrid, CheckBoxAndMenuEntryShowTheSameChoice)
{
    settle(300); // the start-up message is written before the clicks
    QAction *entry = nullptr;
    for (QAction *cascade : app->menubar->actions())
        for (QAction *a : cascade->menu()->actions())
            if (a->text() == "Folosește TransDatRO (ANCPI)")
                entry = a;
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isChecked());

    QTest::mouseClick(app->chk_transdat, Qt::LeftButton);
    EXPECT_FALSE(app->use_transdat->flag());
    EXPECT_FALSE(entry->isChecked());
    EXPECT_EQ(status(), "TransDatRO dezactivat — transformare standard.");

    entry->trigger();
    EXPECT_TRUE(app->chk_transdat->isChecked());
    EXPECT_TRUE(app->_transdat_active());
    EXPECT_EQ(status(), "TransDatRO activat — transformare ANCPI.");
}
