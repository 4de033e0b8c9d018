// The import controller on its own: a window context, no application object
// and no point table.
#include "points/ui/window_context.h"
#include "recognition/ui/import_controller.h"
#include "scripted_dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace velamira {
namespace {

// Members are built in the order in which they are declared: the context refers to those above it
// and the controller to the context, so these two have to stay last.
class ImportAlone : public ::testing::Test {
protected:
    // Two blank rows, as in the main window. The layout belongs to the window, which deletes it.
    ImportAlone()
    {
        session.add_row();
        session.add_row();
        layout = new QVBoxLayout(&window);
    }

    QWidget window;
    QVBoxLayout *layout;
    Session session;
    ScriptedDialogs dialogs;
    Converter converter;
    ParallelConverter pool{1};
    QStringList statuses;
    // Status texts are collected in a list, so a test can check how many there were as well as
    // what they say.
    WindowContext context{
        &window, session, dialogs, converter, pool, Components{}, [this](const QString &text) {
            statuses << text;
        }};
    // The callback returns null in place of a point table, so the controller has to manage without
    // one.
    ImportController imports{context, [] { return nullptr; }};
};

TEST_F(ImportAlone, TheBoxButtonImportsItsText)
{
    // Before the box is built there is no widget, and its text reads as empty.
    EXPECT_EQ(imports.bulk_text(), nullptr);
    EXPECT_EQ(imports.box_text(), "");
    imports.build_bulk(layout);
    ASSERT_NE(imports.bulk_text(), nullptr);
    EXPECT_EQ(imports.box_text(), "# ex WGS84:  101 46.5670 26.9147 142.3 descriere\n"
                                  "# ex Stereo70:  101 646876.315 564814.331 142.3 descriere");

    QPushButton *button = nullptr;
    // The button has no accessor here, so it is found by its label.
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("⮟ Descoperă și adaugă pe rânduri"))
            button = b;
    ASSERT_NE(button, nullptr);
    // click() runs the connected code before it returns, so the result can be checked at once.
    button->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown.back().text, "Nu am găsit coordonate în text.");
    EXPECT_EQ(session.rows().size(), 2u);

    imports.set_box_text("101 46.5670 26.9147 142.3 descriere");
    button->click(); // no table to scroll: the rows are added all the same
    // One of the two blank rows stays in front and the new point is at index 1.
    ASSERT_EQ(session.rows().size(), 2u);
    EXPECT_EQ(session.rows()[1]->var_name.get(), "101");
    // A single entry: the first click, which found nothing, left no status.
    EXPECT_EQ(statuses, QStringList({"Importat 1 punct din text."}));
}

TEST_F(ImportAlone, ABuildReplacesTheBox)
{
    imports.build_bulk(layout);
    imports.set_box_text("P1 46.5 26.9");
    // takeAt hands the item over without deleting anything, so widget and item are deleted here,
    // the widget first because it is reached through the item.
    QLayoutItem *item = layout->takeAt(0);
    delete item->widget();
    delete item;
    EXPECT_EQ(imports.bulk_text(), nullptr); // no dangling box
    imports.build_bulk(layout);
    ASSERT_NE(imports.bulk_text(), nullptr);
    // The new box starts with the example lines again; the text typed into the old one is not
    // carried over.
    EXPECT_TRUE(imports.box_text().startsWith("# ex WGS84:"));
}

} // namespace
} // namespace velamira
