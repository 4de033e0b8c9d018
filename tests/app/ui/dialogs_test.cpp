// The dialogs of the menu: read-only text windows placed over the main
// window, and the two modal prompts as the user works them.
#include "app/ui/qt_dialogs.h"
#include "app_fixture.h"

#include "app/core/help_texts.h"
#include "app/ui/text_dialog.h"
#include "base/settings.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace velamira;

namespace {

// Searches by title among all the dialogs below root, at whatever depth, and returns nullptr when
// none matches, so callers must check the result before using it.
QDialog *text_dialog(QWidget *root, const QString &title)
{
    for (QDialog *d : root->findChildren<QDialog *>())
        if (d->windowTitle() == title)
            return d;
    return nullptr;
}

QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    // Reports a missing button by its text, which is easier to trace than a null pointer. The
    // failure is not fatal and the caller still receives nullptr.
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Runs `open` (which shows a modal prompt) while `act` works the prompt from
// inside its event loop. A prompt that `act` leaves open is cancelled, and
// `left_open` says so.
template <typename Open>
auto with_prompt(Open open, std::function<void(QDialog *)> act, bool *left_open = nullptr)
{
    // The timer is set before `open` is called, because `open` does not return until the prompt is
    // closed. With a delay of 0 the lambda runs as soon as the prompt's own event loop starts.
    QTimer::singleShot(0, [act, left_open] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // An ASSERT failing inside `act` returns from `act` only, so the code below still runs and
        // closes the prompt; otherwise the test would hang in its event loop.
        act(dialog);
        // The address is compared first. If `act` has closed the prompt, another widget or none is
        // modal, and isVisible() is not called on a dialog that may be gone.
        const bool open_still = QApplication::activeModalWidget() == dialog && dialog->isVisible();
        if (left_open)
            *left_open = open_still;
        if (open_still)
            dialog->reject();
    });
    // The lambda has finished by the time this returns, so `left_open` can point to a local
    // variable of the caller.
    return open();
}

} // namespace

TEST(TextDialogPosition, CentredOnTheMainWindowAndNeverAboveOrLeftOfTheScreen)
{
    // Each coordinate is the window's origin plus half the difference in size, raised to 0 if
    // negative. For the first case, 100 + (1040 - 720) / 2 = 260 and 50 + (860 - 560) / 2 = 200.
    // With odd sizes, 101 + 321 / 2 gives 101 + 160 = 261.
    const struct {
        QRect main;
        int w, h;
        QPoint at;
    } cases[] = {
        {{100, 50, 1040, 860}, 720, 560, {260, 200}},
        {{100, 50, 1040, 860}, 560, 380, {340, 290}},
        {{100, 50, 1040, 860}, 640, 420, {300, 270}},
        {{-200, 50, 1040, 860}, 720, 560, {0, 200}},       // computed left -40
        {{0, -300, 1040, 860}, 720, 560, {160, 0}},        // computed top -150
        {{101, 51, 1041, 861}, 720, 560, {261, 201}},      // odd differences round down
        {{10, 10, 600, 400}, 720, 560, {0, 0}},            // -60 / 2 and -160 / 2
        {{11, 10, 599, 401}, 720, 560, {0, 0}},            // -121 / 2 rounds to -61
        {{3000, 2000, 1040, 860}, 720, 560, {3160, 2150}}, // no limit at the right or bottom
    };
    for (const auto &c : cases)
        EXPECT_EQ(text_dialog_position(c.main, c.w, c.h), c.at)
            << c.main.x() << "," << c.main.y() << " " << c.w << "x" << c.h;
}

using TextDialog = AppFixture;

TEST_F(TextDialog, HelpCommandsOpenTheirTextsSizedAndPlaced)
{
    // The same main window as in the position cases above, so the expected places are the ones
    // computed there. settle() lets the new geometry take effect before a dialog is placed by it.
    root->setGeometry(100, 50, 1040, 860);
    settle();
    // The commands are pointers to member functions held in std::function, which is why they are
    // called below with the window's address as the argument.
    const struct {
        std::function<void(MainWindow *)> command;
        const char *title;
        const char *text;
        QRect geometry;
    } cases[] = {
        {&MainWindow::_afis_help,
         "VelaMira · Ghid de utilizare",
         README_TEXT,
         {260, 200, 720, 560}},
        {&MainWindow::_afis_copyright,
         "VelaMira · Copyright",
         COPYRIGHT_TEXT,
         {300, 270, 640, 420}},
        {&MainWindow::_afis_about, "Despre VelaMira", ABOUT_TEXT, {340, 290, 560, 380}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        c.command(&app->main_window());
        QDialog *dialog = text_dialog(root.get(), QString::fromUtf8(c.title));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        // The help windows must not be modal: the next command is given while the earlier ones are
        // open.
        EXPECT_FALSE(dialog->isModal());
        EXPECT_EQ(dialog->geometry(), c.geometry);
        auto *text = dialog->findChild<QPlainTextEdit *>();
        ASSERT_NE(text, nullptr);
        // The expected text is built with the program's own site and version, so this checks that
        // the dialog shows the filled text without repeating its words.
        EXPECT_EQ(text->toPlainText(),
                  help_text(c.text, site_url(), QString::fromLatin1(APP_VERSION)));
    }
    // All three stay open together, and the main window is still usable.
    EXPECT_EQ(root->findChildren<QDialog *>().size(), 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Adding a row through the table while the three windows are open shows that they do not block
    // work on the points.
    app->point_table().add_row(false);
    EXPECT_EQ(app->session().rows().size(), 3u);
}

TEST_F(TextDialog, OpensAtTheLeftEdgeWhenTheMainWindowReachesPastIt)
{
    root->setGeometry(-200, 50, 1040, 860);
    settle();
    app->main_window()._afis_help();
    QDialog *dialog = text_dialog(root.get(), "VelaMira · Ghid de utilizare");
    ASSERT_NE(dialog, nullptr);
    // The centred left edge would be -200 + 160 = -40 and is moved to 0, while the top stays at 50
    // + 150 = 200. The width of the part off the screen is not otherwise taken into account.
    EXPECT_EQ(dialog->geometry().topLeft(), QPoint(0, 200));
}

TEST_F(TextDialog, TextCannotBeEditedAndCloseRemovesTheDialog)
{
    app->main_window()._dialog_text("Notă", "Text fix.", 300, 200);
    QDialog *dialog = text_dialog(root.get(), "Notă");
    ASSERT_NE(dialog, nullptr);
    auto *text = dialog->findChild<QPlainTextEdit *>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    // Focus is given on purpose, so the keys really arrive at the field and are refused because it
    // is read-only, not because they went elsewhere.
    text->setFocus();
    QTest::keyClicks(text, "abc");
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(text->toPlainText(), "Text fix.");

    // QPointer turns null when the dialog is destroyed, so it can be tested afterwards; the plain
    // pointer would be left dangling.
    QPointer<QDialog> watched(dialog);
    QTest::mouseClick(button(dialog, "Închide"), Qt::LeftButton);
    settle();
    // Qt can hold back deferred deletions while events are being processed, so they are delivered
    // here explicitly. Without this the dialog could be closed and still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST(AskText, ReturnsTheTrimmedTextOrNothing)
{
    QWidget parent;
    parent.show();
    // The palette is passed as a function returning a reference, so the return type is spelled
    // out; a plain lambda would deduce Palette and return a copy.
    QtDialogs dialogs(&parent, []() -> const Palette & { return Theme::palette("Dark"); });
    // An accepted blank text and a cancelled prompt are different results: the first is an
    // optional holding an empty string, the second is std::nullopt. The caller can therefore tell
    // "no name given" from "changed my mind".
    const struct {
        const char *what;
        const char *typed;
        std::function<void(QDialog *)> finish;
        std::optional<QString> result;
    } cases[] = {
        {"OK trims the text", "  Birou ",
         [](QDialog *d) { QTest::mouseClick(button(d, "OK"), Qt::LeftButton); },
         QStringLiteral("Birou")},
        {"Enter in the field is OK", "  Teren Suceava ",
         [](QDialog *d) { QTest::keyClick(d->findChild<QLineEdit *>(), Qt::Key_Return); },
         QStringLiteral("Teren Suceava")},
        {"a blank field gives an empty text", "   ",
         [](QDialog *d) { QTest::mouseClick(button(d, "OK"), Qt::LeftButton); }, QString()},
        {"an empty field gives an empty text", "",
         [](QDialog *d) { QTest::mouseClick(button(d, "OK"), Qt::LeftButton); }, QString()},
        {"Anulează gives nothing", "Birou",
         [](QDialog *d) { QTest::mouseClick(button(d, "Anulează"), Qt::LeftButton); },
         std::nullopt},
        {"the close button gives nothing", "Birou", [](QDialog *d) { d->close(); }, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool left_open = false;
        const auto result =
            with_prompt([&] { return dialogs.ask_text("Profil", "Numele profilului:"); },
                        [&c](QDialog *d) {
                            EXPECT_EQ(d->windowTitle(), "Profil");
                            auto *field = d->findChild<QLineEdit *>();
                            ASSERT_NE(field, nullptr);
                            EXPECT_EQ(d->focusWidget(), field); // the keyboard goes to the field
                            QTest::keyClicks(field, QString::fromUtf8(c.typed));
                            c.finish(d);
                        },
                        &left_open);
        // The prompt must have closed through the user's action. Without this check a prompt that
        // ignored "Anulează" would also give nothing, because with_prompt cancels whatever is left
        // open.
        EXPECT_FALSE(left_open);
        EXPECT_EQ(result, c.result);
    }
}

TEST(AskText, EscapeDoesNothing)
{
    QWidget parent;
    parent.show();
    QtDialogs dialogs(&parent, []() -> const Palette & { return Theme::palette("Dark"); });
    bool open_after_escape = false;
    const auto result =
        with_prompt([&] { return dialogs.ask_text("Profil", "Nume:"); },
                    [&](QDialog *d) {
                        // The typed letter shows that nothing is lost: after Escape, OK still
                        // returns it.
                        QTest::keyClicks(d->findChild<QLineEdit *>(), "x");
                        QTest::keyClick(d->findChild<QLineEdit *>(), Qt::Key_Escape);
                        // Looked at between the two keys and the click, since OK closes the
                        // prompt. QDialog by itself would close on Escape.
                        open_after_escape = d->isVisible();
                        QTest::mouseClick(button(d, "OK"), Qt::LeftButton);
                    });
    EXPECT_TRUE(open_after_escape);
    EXPECT_EQ(result, QStringLiteral("x"));
}

TEST(ChooseFromList, ReturnsTheChosenLineOrNothing)
{
    QWidget parent;
    parent.show();
    QtDialogs dialogs(&parent, []() -> const Palette & { return Theme::palette("Dark"); });
    const QStringList profiles = {"Birou", "Teren Suceava", "Implicit"};
    // visualItemRect gives coordinates within the viewport, so the clicks below are sent to
    // list->viewport() and not to the list itself.
    auto line_centre = [](QListWidget *list, int row) {
        return list->visualItemRect(list->item(row)).center();
    };
    const struct {
        const char *what;
        QStringList options;
        std::function<void(QDialog *, QListWidget *)> act;
        std::optional<QString> result;
    } cases[] = {
        {"OK without touching the list gives the first line", profiles,
         [](QDialog *d, QListWidget *) { QTest::mouseClick(button(d, "OK"), Qt::LeftButton); },
         QStringLiteral("Birou")},
        {"a double click on the second line gives it", profiles,
         [&](QDialog *, QListWidget *list) {
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line_centre(list, 1));
         },
         QStringLiteral("Teren Suceava")},
        {"a click on a line, then OK", profiles,
         [&](QDialog *d, QListWidget *list) {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line_centre(list, 2));
             QTest::mouseClick(button(d, "OK"), Qt::LeftButton);
         },
         QStringLiteral("Implicit")},
        {"an empty list gives nothing",
         {},
         [](QDialog *d, QListWidget *) { QTest::mouseClick(button(d, "OK"), Qt::LeftButton); },
         std::nullopt},
        {"Anulează gives nothing", profiles,
         [](QDialog *d, QListWidget *) {
             QTest::mouseClick(button(d, "Anulează"), Qt::LeftButton);
         },
         std::nullopt},
        {"the close button gives nothing", profiles, [](QDialog *d, QListWidget *) { d->close(); },
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool left_open = false;
        const auto result = with_prompt(
            [&] { return dialogs.choose_from_list("Încarcă profil", "Alege:", c.options); },
            [&c](QDialog *d) {
                auto *list = d->findChild<QListWidget *>();
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(list->count(), c.options.size());
                // The first line is selected from the start, which is what makes OK without a
                // click return it. An empty list has nothing to select, and OK then gives nothing.
                EXPECT_EQ(list->selectedItems().size(), c.options.isEmpty() ? 0 : 1);
                // No scroll bar is shown even for longer lists.
                EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
                c.act(d, list);
            },
            &left_open);
        EXPECT_FALSE(left_open);
        EXPECT_EQ(result, c.result);
    }
}

TEST(ChooseFromList, EnterEscapeAndARightDoubleClickDoNothing)
{
    QWidget parent;
    parent.show();
    QtDialogs dialogs(&parent, []() -> const Palette & { return Theme::palette("Dark"); });
    bool left_open = false;
    const auto result = with_prompt(
        [&] {
            return dialogs.choose_from_list("Profil", "Alege:", {"A", "B"});
        },
        [](QDialog *d) {
            auto *list = d->findChild<QListWidget *>();
            // By default a QDialog would accept on Enter through its default button and reject on
            // Escape; the prompt has to ignore both. The right double click goes to a real line,
            // so just the button used differs from the one that chooses it.
            QTest::keyClick(list, Qt::Key_Return);
            QTest::keyClick(list, Qt::Key_Enter);
            QTest::keyClick(list, Qt::Key_Escape);
            QTest::mouseDClick(list->viewport(), Qt::RightButton, {},
                               list->visualItemRect(list->item(1)).center());
        },
        &left_open);
    // This is the check that matters: it shows that none of the four actions closed the prompt.
    // The empty result below comes from with_prompt cancelling it.
    EXPECT_TRUE(left_open);
    EXPECT_EQ(result, std::nullopt);
}

TEST_F(TextDialog, AppPromptsGoThroughItsDialogs)
{
    // The fixture's dialogs answer from these lists instead of opening windows, so no event loop
    // has to be worked here.
    dialogs->text_answers = {QStringLiteral("Birou")};
    dialogs->list_answers = {QStringLiteral("B")};
    EXPECT_EQ(app->profiles()._cere_text("Profil", "Nume:"), QStringLiteral("Birou"));
    EXPECT_EQ(app->profiles()._alege_din_lista("Profil", "Alege:", {"A", "B"}),
              QStringLiteral("B"));
    // The single text answer was used up by the first call, so the second text prompt gets
    // nothing, as if cancelled.
    EXPECT_EQ(app->profiles()._cere_text("Profil", "Nume:"), std::nullopt);
    // The unanswered prompt is recorded as well. The entries follow the order of the calls, so
    // index 1 is the list prompt, with its options joined by semicolons after the question.
    ASSERT_EQ(dialogs->shown.size(), 3u);
    EXPECT_EQ(dialogs->shown[1].kind, "choose");
    EXPECT_EQ(dialogs->shown[1].text, "Alege: | A;B");
}
