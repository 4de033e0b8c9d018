// "Importă puncte din DXF", a dropped .dxf and "DXF → KML/KMZ (Google Earth)"
// on the main window.
#include "../kml_check.h"
#include "../session_rows.h"
#include "app_fixture.h"

#include "formats/dxf_points.h"
#include "points/table_rows.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace velamira;

namespace {

// Two PUNCT points as VelaMira exports them, and a POINT named by its text.
QByteArray plan()
{
    // S2 has a height of 0 and no description: once imported into the table, both come out as
    // empty cells.
    const ResultList results = {
        {QStringLiteral("S1"), 651967.563, 563892.256, 142.345, QStringLiteral("borna")},
        {QStringLiteral("S2"), 652010.5, 563910.25, 0.0, QString()},
    };
    DxfDocument doc = build_points_drawing(results);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.save(&buffer, nullptr));
    return bytes;
}

} // namespace

class DxfCommands : public AppFixture {
protected:
    // Writes the bytes into the test's own temporary directory and returns the path. The QFile
    // closes, and so flushes, when the helper returns, before a command opens the path. It uses
    // EXPECT because a fatal ASSERT needs a function returning void.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QStringList table() const { return row_texts(app->session()); }
    QTemporaryDir dir;
};

// The filled row stays above the imported ones with its text unchanged, though the direction turns
// to st2wgs around it; the blank second row goes.
TEST_F(DxfCommands, ImportsThePointsInStereo70)
{
    fill(0, "A", "46.5", "26.1");
    dialogs->file_answers.push_back(file("plan.dxf", plan()));
    app->dxf().import_dxf_points();
    // The file dialog is the only one: a successful import ends without a message box.
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, "open_file");
    EXPECT_EQ(dialogs->shown[0].title, "Importă puncte din DXF");
    EXPECT_EQ(app->session().direction(), Direction::st2wgs);
    EXPECT_EQ(table().join(u'\n').toStdString(),
              "A|46.5|26.1||\nS1|651967.563|563892.256|142.345|borna\nS2|652010.500|563910.250||");
}

TEST_F(DxfCommands, DroppedDxfImportsPointsAndBadOnesSayWhy)
{
    // The upper-case extension is recognised too. The second file is the same drawing cut after
    // 300 bytes; its failure adds no rows and does not undo the points of the first, so the table
    // ends with 1 + 2 = 3 rows.
    app->open_files({file("PLAN.DXF", plan()), file("rupt.dxf", plan().left(300))});
    EXPECT_EQ(app->session().rows().size(), 3u); // one blank row stays
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, "error");
    EXPECT_EQ(dialogs->shown[0].title, "Eroare DXF");
    EXPECT_TRUE(dialogs->shown[0].text.contains("trunchiat"))
        << dialogs->shown[0].text.toStdString();
}

TEST_F(DxfCommands, PlanToKmzThroughTheDialogs)
{
    // The answers are used up in the order the dialogs ask: first the drawing to open, then the
    // KMZ to save.
    dialogs->file_answers.push_back(file("plan.dxf", plan()));
    const QString kmz = dir.filePath("plan.kmz");
    dialogs->file_answers.push_back(kmz);
    app->dxf().export_dxf_kml();
    ASSERT_EQ(dialogs->shown.size(), 3u);
    EXPECT_EQ(dialogs->shown[0].title, "DXF → KML/KMZ (Google Earth)");
    EXPECT_EQ(dialogs->shown[1].kind, "save_file");
    EXPECT_TRUE(dialogs->shown[1].text.contains("plan.kmz"));
    EXPECT_EQ(dialogs->shown[2].kind, "info");
    EXPECT_TRUE(dialogs->shown[2].text.contains("2 puncte"))
        << dialogs->shown[2].text.toStdString();
    const ScriptCheck kml = run_check_script("VELAMIRA_CHECK_KML", kmz);
    ASSERT_EQ(kml.exit_code, 0) << kml.output.toStdString();
    EXPECT_EQ(kml.summary[u"placemarks"].toArray().size(), 2);
    EXPECT_EQ(app->session().last_saved(), kmz);
}

TEST_F(DxfCommands, PlanNotInStereo70AsksForNoFile)
{
    // x = 26.1 and y = 46.5 are degrees, so the command stops before the save dialog: one queued
    // answer is enough and the error is the second dialog.
    dialogs->file_answers.push_back(
        file("grade.dxf", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n26.1\n20\n46.5\n0\nENDSEC\n"
                          "0\nEOF\n"));
    app->dxf().export_dxf_kml();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].kind, "error");
    EXPECT_TRUE(dialogs->shown[1].text.contains("grade WGS84"));
}

// A plan with more points than the table takes is refused whole: the table,
// its blank rows too, the direction and the status stay as they were.
TEST_F(DxfCommands, PlanTooLargeForTheTableIsRefused)
{
    QByteArray dxf = "0\nSECTION\n2\nENTITIES\n";
    // One point past the limit, in a table without filled rows, so the message takes its short
    // form. Group 10 is x and group 20 is y.
    dxf +=
        QByteArray("0\nPOINT\n8\n0\n10\n651967.5\n20\n563892.25\n").repeated(TABLE_ROW_LIMIT + 1);
    dxf += "0\nENDSEC\n0\nEOF\n";
    app->main_window().status("înainte");
    const QStringList before = table(); // two blank rows, which an import would remove

    dialogs->file_answers.push_back(file("mare.dxf", dxf));
    app->dxf().import_dxf_points();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(last_dialog().kind, "warning");
    EXPECT_EQ(last_dialog().title, "Import DXF");
    EXPECT_EQ(last_dialog().text,
              "Desenul „mare.dxf” are 300001 puncte; tabelul ține cel mult 300000 de rânduri. "
              "Împarte desenul sau convertește-l cu velamira-cli convert, care nu are această "
              "limită.");
    EXPECT_EQ(table(), before);
    // The direction the session starts with here; an import that went through would have left
    // st2wgs.
    EXPECT_EQ(app->session().direction(), Direction::wgs2st);
    EXPECT_EQ(status(), "înainte");
}
