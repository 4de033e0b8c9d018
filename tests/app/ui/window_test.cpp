// The main window: texts, start-up messages, geometry, components and the
// accessible names of its controls.
#include "app_fixture.h"

#include "app/ui/window.h"

#include <QAccessible>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

using namespace velamira;

namespace {

QStringList label_texts(QWidget *root)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        out << l->text();
    return out;
}

QString accessible_name(QObject *o)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

using Window = AppFixture;

TEST_F(Window, HeaderAndFooterTexts)
{
    EXPECT_EQ(root->windowTitle(), "VelaMira · Convertor WGS84 ↔ Stereo70");
    // At least 900 x 700, more where the fonts need it.
    EXPECT_GE(root->minimumWidth(), 900);
    EXPECT_GE(root->minimumHeight(), 700);
    const QStringList texts = label_texts(root.get());
    for (const char *expected :
         {"Vela", "Mira", "  Orvanta", "  ·  Convertor de coordonate",
          "Software topografic · Selvaro, România · Stereo70 · EPSG:3844",
          "Transformare standard. Pune folderul „TransDatRO 4.08” lângă aplicație pentru "
          "precizie ANCPI.",
          "Adăugare / Import:", "Export:", "Direcție:"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(app->main_window().lbl_warning, nullptr); // nothing is missing
}

TEST_F(Window, ToolbarButtonsInOrderWithAccessibleNames)
{
    // Each beside the program's drawing of its symbol.
    const QStringList expected = {
        "Adaugă rând",    "Importă fișier", "Adaugă din KML/KMZ",  "Adaugă din Google Maps",
        "Convertește",    "Export TXT",     "Export DXF (TopoLT)", "Export KML / KMZ",
        "Deschide folder"};
    QStringList texts;
    for (QPushButton *b : app->main_window().toolbar_buttons) {
        texts << b->text().trimmed();
        EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
    }
    EXPECT_EQ(texts, expected);
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->isVisible()) {
            EXPECT_EQ(accessible_name(b), b->text().trimmed());
        }
}

// Assistive tools look for the application's window by its role; a plain
// widget would be announced as a filler.
TEST_F(Window, IsAWindowToAssistiveTools)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(root.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Window);
    EXPECT_EQ(iface->text(QAccessible::Name), root->windowTitle());
    EXPECT_GT(iface->childCount(), 0);
    // Its parts keep their own roles, and the role survives a theme change.
    QAccessibleInterface *button =
        QAccessible::queryAccessibleInterface(app->main_window().toolbar_buttons[0]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    app->themes()._rebuild_with_theme("Ocean");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(root.get())->role(), QAccessible::Window);
    // Another plain widget stays what it is.
    QWidget other;
    EXPECT_NE(QAccessible::queryAccessibleInterface(&other)->role(), QAccessible::Window);
}

TEST_F(Window, StatusLineGoesFromReadyToTheGridMessage)
{
    // A new window: the first status is "Gata.", the grid message follows 200 ms later.
    make(Components{});
    EXPECT_EQ(status(), "Gata.");
    EXPECT_EQ(accessible_name(app->main_window().status_lbl), "Gata.");
    EXPECT_EQ(app->main_window().status_lbl->accessibleDescription(), "status");
    settle(300);
    EXPECT_EQ(status(), "⚠ Grid TransDatRO negăsit — transformare standard. Pune folderul "
                        "„TransDatRO 4.08” lângă aplicație.");
    app->main_window().status("Rând șters.");
    EXPECT_EQ(accessible_name(app->main_window().status_lbl), "Rând șters.");
}

TEST(WindowGeometry, CentredAndClampedToTheScreen)
{
    struct Case {
        int sw, sh, x, y, w, h;
    } cases[] = {{1920, 1080, 440, 90, 1040, 860},
                 {1366, 768, 163, 20, 1040, 688},
                 {1000, 700, 20, 20, 960, 620}};
    for (const auto &c : cases) {
        const WindowGeometry g = centred_geometry(c.sw, c.sh, 1040, 860);
        EXPECT_EQ((std::array{g.x, g.y, g.w, g.h}), (std::array{c.x, c.y, c.w, c.h}))
            << c.sw << "x" << c.sh;
    }
}

TEST_F(Window, MinimumSizeWinsOverTheClampedHeight)
{
    _center_window(root.get(), 1040, 860);
    EXPECT_GE(root->height(), 700);
}

TEST_F(Window, WithoutProjTheWindowWarnsAndConvertRefuses)
{
    make(Components{false, true});
    ASSERT_NE(app->main_window().lbl_warning, nullptr);
    EXPECT_TRUE(app->main_window().lbl_warning->text().startsWith("⚠"));
    EXPECT_TRUE(app->main_window().lbl_warning->text().contains("PROJ"));
    fill(0, "", "46.5575817", "26.9807908");
    const QString before = status();
    EXPECT_FALSE(app->conversion().convert_all(false));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(last_dialog().kind, "error");
    EXPECT_TRUE(last_dialog().title.contains("PROJ"));
    EXPECT_EQ(status(), before);
    EXPECT_FALSE(app->conversion().convert_all(true)); // silent calls report it too
    EXPECT_EQ(dialogs->shown.size(), 2u);
    EXPECT_FALSE(app->conversion().chk_transdat->isEnabled());
}

// The program's own start, the engine made on a worker thread: without a
// grid, Convert right away gives the standard result, and the window then
// says the grid is missing and no longer offers TransDatRO.
TEST_F(Window, BackgroundStartWithoutAGridSaysSoOnceTheEngineIsThere)
{
    make(Components{}, EngineStart::in_background);
    fill(0, "", "46.5575817", "26.9807908");
    EXPECT_TRUE(app->conversion().convert_all(false));
    ASSERT_EQ(app->session().results().size(), 1u);
    EXPECT_NEAR(app->session().results().at(0).point.east, 651967.564, 0.001);
    settle(300);
    EXPECT_EQ(status(), "⚠ Grid TransDatRO negăsit — transformare standard. Pune folderul "
                        "„TransDatRO 4.08” lângă aplicație.");
    EXPECT_FALSE(app->conversion().chk_transdat->isEnabled());
    EXPECT_FALSE(app->conversion().chk_transdat->isChecked());
    EXPECT_TRUE(app->main_window().lbl_prec->text().startsWith("Transformare standard. Pune"));
    EXPECT_EQ(app->session().results().size(), 1u); // the result stays
    EXPECT_EQ(app->main_window().lbl_warning, nullptr);
    EXPECT_TRUE(dialogs->shown.empty());
}

// The program's start makes the engine once the window's first frame is
// drawn; a command before that frame starts the worker itself and waits.
TEST_F(Window, BackgroundStartConvertsBeforeTheFirstFrame)
{
    app = nullptr;
    root = std::make_unique<QWidget>(); // never shown
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    app = new App(root.get(), Components{}, std::move(scripted), profiles_file(),
                  EngineStart::in_background);
    EXPECT_TRUE(app->context().engine_coming());
    fill(0, "", "46.5575817", "26.9807908");
    EXPECT_TRUE(app->conversion().convert_all(false));
    ASSERT_EQ(app->session().results().size(), 1u);
    EXPECT_NEAR(app->session().results().at(0).point.east, 651967.564, 0.001);
    EXPECT_FALSE(app->context().engine_coming());
    EXPECT_TRUE(dialogs->shown.empty());
}

// PROJ without its database is found by the engine's set-up, not before the
// window: the window then warns and Convert refuses as when PROJ is missing.
TEST_F(Window, BackgroundStartWithoutProjDatabaseWarnsOnceTheEngineIsThere)
{
    QTemporaryDir empty;
    const QByteArray saved = qgetenv("PROJ_DATA");
    qputenv("PROJ_DATA", empty.path().toUtf8());
    make(Components{}, EngineStart::in_background);
    settle(300);
    qputenv("PROJ_DATA", saved);
    ASSERT_NE(app->main_window().lbl_warning, nullptr);
    EXPECT_TRUE(app->main_window().lbl_warning->text().contains("PROJ"));
    fill(0, "", "46.5575817", "26.9807908");
    EXPECT_FALSE(app->conversion().convert_all(false));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(last_dialog().title, "PROJ lipsește");
}

TEST_F(Window, CtrlNAddsARowWhereverTheFocusIs)
{
    root->activateWindow();
    // The key must reach the window from inside fields that take text.
    QWidget *fields[] = {app->imports().bulk_text(),
                         app->point_table().table->widget_for(row(0))->e_desc};
    size_t rows = app->session().rows().size();
    for (QWidget *field : fields) {
        field->setFocus();
        settle();
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(app->session().rows().size(), ++rows);
    }
    EXPECT_EQ(rows, 4u);
}

TEST_F(Window, WordmarkOpensTheSite)
{
    QString opened;
    app->open_url = [&](const QString &url) {
        opened = url;
        return QString();
    };
    QLabel *vela = nullptr;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == "Vela")
            vela = l;
    ASSERT_NE(vela, nullptr);
    QTest::mouseClick(vela, Qt::LeftButton);
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_EQ(status(), "Deschis " + opened);

    app->open_url = [](const QString &) { return QString("fără browser"); };
    app->main_window()._open_site();
    EXPECT_EQ(status(), "Nu am putut deschide site-ul: fără browser");
}

// The window and its labels may outlive the application object (a window on
// the stack, as in main): their events must then reach nothing of it.
TEST_F(Window, WidgetsOutlivingTheApplicationObjectStayQuiet)
{
    QLabel *vela = nullptr;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == "Vela")
            vela = l;
    ASSERT_NE(vela, nullptr);
    delete app;
    app = nullptr;
    QTest::mouseClick(vela, Qt::LeftButton);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vela, &wheel);
    root->close();
}
