// Files dropped onto the main window and files named on the command line:
// each opens as its import command opens it, one after another.
#include "../../formats/zip_fixture.h"
#include "app_fixture.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

using namespace velamira;

namespace {

const QByteArray POINTS_TXT = "101 46.5670 26.9147 142.3 borna\n102 46.5680 26.9150\n";

const QByteArray POINTS_KML = "<kml><Document>"
                              "<Placemark><name>K1</name><Point><coordinates>26.1,46.2,5"
                              "</coordinates></Point></Placemark>"
                              "<Placemark><name>K2</name><Point><coordinates>26.2,46.3"
                              "</coordinates></Point></Placemark>"
                              "</Document></kml>";

const QString KML_QUESTION = "Am găsit:\n  • 2 puncte\n  • 0 polilinii\n  • 0 poligoane\n\n"
                             "Apasă DA pentru a exporta TOT direct în DXF (Stereo70),\n"
                             "sau NU pentru a încărca doar punctele în tabel.";

} // namespace

class OpenFiles : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        txt = file("puncte.txt", POINTS_TXT);
        kmz = file("proiect.kmz", make_zip({{"doc.kml", POINTS_KML}}));
        broken_kmz = file("stricat.KMZ", "nu este o arhivă");
        missing = dir.filePath("lipsă.txt");
    }

    // Runs the event loop until `done` holds, for at most five seconds.
    template <class Done> static bool settle_until(Done done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000)
            settle(10);
        return done();
    }
    // The start-up message replaces the status line 200 ms after start; the
    // drops come after it, so that it cannot overwrite their status.
    void wait_for_start_message()
    {
        ASSERT_TRUE(settle_until([this] { return status() != "Gata."; }));
    }

    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(write_file(path, bytes));
        return path;
    }

    static std::unique_ptr<QMimeData> urls_of(const QStringList &paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }

    // A drag that enters `target` at its centre, moves and is dropped there,
    // through the application's event delivery as a real drag is; returns
    // whether the drop was accepted. The drop's files open right after it.
    bool drag_and_drop(QWidget *target, const QMimeData *data,
                       Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
    {
        wait_for_start_message();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, offered, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), offered, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        settle(20);
        // Reading a file must never tell the source to move it away.
        if (data->hasUrls()) {
            EXPECT_NE(drop.dropAction(), Qt::MoveAction);
        }
        return drop.isAccepted();
    }

    QStringList names() const
    {
        QStringList out;
        for (const auto &r : app->session().rows())
            out << r->var_name.get();
        return out;
    }

    QStringList dialog_kinds() const
    {
        QStringList out;
        for (const ShownDialog &d : dialogs->shown)
            out << d.kind + ": " + d.title;
        return out;
    }

    QTemporaryDir dir;
    QString txt, kmz, broken_kmz, missing;
};

TEST_F(OpenFiles, DroppedTextFileImportsLikeImportFile)
{
    ASSERT_TRUE(drag_and_drop(app->point_table().table, urls_of({txt}).get()));
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(app->imports().box_text(), QString::fromUtf8(POINTS_TXT));
    EXPECT_EQ(names(), QStringList({"", "101", "102"}));
    EXPECT_EQ(row(1)->var_a.get(), "46.56700000");
    EXPECT_EQ(row(1)->var_z.get(), "142.300");
    EXPECT_EQ(status(), "Importat din: puncte.txt");
}

TEST_F(OpenFiles, DroppedKmzAsksTheKmlQuestion)
{
    dialogs->yes_no_answers = {false}; // NU: the points go into the table
    ASSERT_TRUE(drag_and_drop(root.get(), urls_of({kmz}).get()));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(last_dialog().kind, "yes_no");
    EXPECT_EQ(last_dialog().title, "Import KML/KMZ");
    EXPECT_EQ(last_dialog().text, KML_QUESTION);
    EXPECT_EQ(names(), QStringList({"", "K1", "K2"}));
    EXPECT_EQ(row(1)->var_a.get(), "46.20000000");
    EXPECT_EQ(row(1)->var_b.get(), "26.10000000");
    EXPECT_EQ(status(), "Încărcate 2 puncte din KML.");
}

TEST_F(OpenFiles, UnreadableFilesShowTheirErrorBoxOnly)
{
    struct Case {
        QString path, title;
    };
    for (const Case &c : {Case{missing, "Eroare fișier"}, Case{broken_kmz, "Eroare KML/KMZ"},
                          Case{dir.path(), "Eroare fișier"}}) {
        SCOPED_TRACE(c.path.toStdString());
        dialogs->shown.clear();
        ASSERT_TRUE(drag_and_drop(root.get(), urls_of({c.path}).get()));
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(last_dialog().kind, "error");
        EXPECT_EQ(last_dialog().title, c.title);
        EXPECT_FALSE(last_dialog().text.isEmpty());
        EXPECT_EQ(names(), QStringList({"", ""}));
    }
}

// Dropped onto the bulk box (its viewport takes drops), files still open as
// files; the unreadable ones
// report and the others load, in the order they were dropped.
TEST_F(OpenFiles, MixedDropLoadsEveryReadableFileInOrder)
{
    dialogs->yes_no_answers = {false};
    ASSERT_TRUE(drag_and_drop(app->imports().bulk_text()->viewport(),
                              urls_of({txt, missing, broken_kmz, kmz}).get()));
    EXPECT_EQ(dialog_kinds(), QStringList({"error: Eroare fișier", "error: Eroare KML/KMZ",
                                           "yes_no: Import KML/KMZ"}));
    EXPECT_EQ(names(), QStringList({"101", "102", "K1", "K2"}));
    EXPECT_EQ(status(), "Încărcate 2 puncte din KML.");
}

TEST_F(OpenFiles, KmzAnsweredYesGoesToTheDxfExport)
{
    // DA leads to the DXF save dialog; cancelling it ends the command quietly.
    ASSERT_TRUE(drag_and_drop(root.get(), urls_of({kmz}).get()));
    EXPECT_EQ(dialog_kinds(),
              QStringList({"yes_no: Import KML/KMZ", "save_file: Salvează DXF din KML/KMZ"}));
    EXPECT_EQ(names(), QStringList({"", ""}));
}

TEST_F(OpenFiles, TextDropIntoTheBulkBoxStaysText)
{
    app->imports().bulk_text()->clear();
    QMimeData text;
    text.setText("101 46.5670 26.9147");
    ASSERT_TRUE(drag_and_drop(app->imports().bulk_text()->viewport(), &text));
    EXPECT_EQ(app->imports().box_text(), "101 46.5670 26.9147");
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(names(), QStringList({"", ""}));
}

TEST_F(OpenFiles, WindowRefusesDropsWithoutLocalFiles)
{
    QMimeData text;
    text.setText("101 46.5670 26.9147");
    EXPECT_FALSE(drag_and_drop(app->main_window().status_lbl, &text));
    QMimeData web;
    web.setUrls({QUrl("https://velamira.ro/puncte.txt")});
    EXPECT_FALSE(drag_and_drop(app->main_window().status_lbl, &web));
    // A drag that could only move the file away is refused, even on the bulk box.
    EXPECT_FALSE(drag_and_drop(app->imports().bulk_text()->viewport(), urls_of({txt}).get(),
                               Qt::MoveAction));
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(names(), QStringList({"", ""}));
}

TEST_F(OpenFiles, CommandLineFilesOpenAfterTheStartUpMessage)
{
    dialogs->yes_no_answers = {false};
    app->files_at_start = {txt, kmz};
    ASSERT_TRUE(settle_until([this] { return app->session().rows().size() == 4; }));
    settle(20);
    EXPECT_EQ(dialog_kinds(), QStringList({"yes_no: Import KML/KMZ"}));
    EXPECT_EQ(names(), QStringList({"101", "102", "K1", "K2"}));
    EXPECT_EQ(status(), "Încărcate 2 puncte din KML.");
    EXPECT_TRUE(app->files_at_start.isEmpty());
}
