// Export TXT and DXF and "Deschide folder" on the main window.
#include "app_fixture.h"
#include "device_nodes.h"
#include "dxf_check.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <optional>

using namespace velamira;

// Starts each test with two points in degrees, converted to Stereo70 unless the test changes the
// direction. The save dialogs are answered from queues, and an empty queue acts as a cancelled
// dialog.
class Export : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        fill(0, "Pădure 1", "46.5575817", "26.9807908", "142.3", "gard, „vechi”");
        // With no name, height or description, this point is exported under its row number, 2,
        // with an empty height.
        fill(1, "", "46.5670", "26.9147");
    }
    // A file that can't be opened reads as empty, which differs from every content the tests
    // expect.
    QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(Export, TxtAndCsvThroughTheSaveDialog)
{
    const QString txt = dir.filePath("puncte.txt");
    dialogs->file_answers.push_back(txt);
    app->exports().export_txt();
    ASSERT_GE(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].kind, "save_file");
    EXPECT_EQ(dialogs->shown[0].title, "Salvează TXT");
    // The dialog's record joins the file types, the default ending and the proposed name with
    // bars.
    EXPECT_EQ(dialogs->shown[0].text, "Text (*.txt);;CSV (*.csv);;CSV pentru Excel (*.csv);;"
                                      "Toate (*.*) | .txt | puncte.txt");
    EXPECT_EQ(last_dialog().kind, "info");
    EXPECT_EQ(last_dialog().title, "Export TXT");
    EXPECT_EQ(last_dialog().text, "Salvat 2 puncte în:\n" + txt);
    EXPECT_EQ(status(), "Exportat: puncte.txt (2 puncte)");
    EXPECT_EQ(app->session().last_saved(), txt);
    // Coordinates from cs2cs (PROJ 9.1.1), EPSG:4326 -> EPSG:3844.
    EXPECT_EQ(QString::fromUtf8(read(txt)), "Pădure 1 651967.564 563892.260 142.300 gard, „vechi”\n"
                                            "2 646876.315 564814.331\n");

    // No file type is queued here, so the ending alone, in capitals, turns the TXT command's
    // output into CSV.
    const QString csv = dir.filePath("PUNCTE.CSV");
    dialogs->file_answers.push_back(csv);
    app->exports().export_txt();
    EXPECT_EQ(QString::fromUtf8(read(csv)),
              "Nume,Est_Y,Nord_X,Z,Descriere\r\n"
              "Pădure 1,651967.564,563892.260,142.300,\"gard, „vechi”\"\r\n"
              "2,646876.315,564814.331,,\r\n");
    EXPECT_EQ(app->session().last_saved(), csv);

    // The same name with "CSV pentru Excel" chosen in the dialog.
    dialogs->file_answers.push_back(csv);
    // Counted from 0 in the dialog's list of types. The ending is again .CSV, so only this choice
    // brings the semicolons and decimal commas; the description loses its quotes because a comma
    // no longer separates fields.
    dialogs->filter_answers.push_back(2);
    app->exports().export_txt();
    EXPECT_EQ(read(csv).toStdString(), "\xEF\xBB\xBFNume;Est_Y;Nord_X;Z;Descriere\r\n"
                                       "Pădure 1;651967,564;563892,260;142,300;gard, „vechi”\r\n"
                                       "2;646876,315;564814,331;;\r\n");
    EXPECT_EQ(status(), "Exportat: PUNCTE.CSV (2 puncte)");
}

TEST_F(Export, NothingToExportAndCancelledDialogs)
{
    // Rows with all their coordinates blank don't count as points, so both commands must warn
    // before asking for a path.
    fill(0, "", "", "");
    fill(1, "", "", "");
    app->exports().export_txt();
    EXPECT_EQ(last_dialog().kind, "warning");
    EXPECT_EQ(last_dialog().title, "Export TXT");
    EXPECT_EQ(last_dialog().text, "Niciun punct de exportat.");
    app->exports().export_dxf();
    EXPECT_EQ(last_dialog().title, "Export DXF");
    EXPECT_EQ(last_dialog().text, "Niciun punct de exportat.");
    EXPECT_EQ(dialogs->shown.size(), 2u); // no save dialog

    // One point is enough to reach the save dialogs. No answers are queued, so both are cancelled,
    // and a cancelled export shows no further message and records no saved file.
    fill(0, "", "46.5", "26.9");
    dialogs->shown.clear();
    app->exports().export_txt();
    app->exports().export_dxf();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].title, "Salvează DXF");
    EXPECT_EQ(dialogs->shown[1].text, "DXF (*.dxf);;Toate (*.*) | .dxf | puncte.dxf");
    EXPECT_FALSE(app->session().last_saved());
}

TEST_F(Export, FailedSavesKeepTheEarlierFileStatusAndLastSaved)
{
    // A successful export first, so that there is a status and a last saved file for the failures
    // to leave alone.
    const QString good = dir.filePath("bun.txt");
    dialogs->file_answers.push_back(good);
    app->exports().export_txt();
    const QString status_before = status();
    const QString full = device_node(dir.path(), "full");
    ASSERT_FALSE(full.isEmpty());
    const QByteArray earlier = "fișierul de ieri\n";
    struct Case {
        void (ExportController::*command)();
        const char *title;
        QString path;
        bool disk_fills; // the path holds `earlier`; the save stops part-way
    } cases[] = {
        {&ExportController::export_txt, "Eroare TXT", full, false},
        {&ExportController::export_txt, "Eroare TXT", "/nu/exista/puncte.txt", false},
        {&ExportController::export_txt, "Eroare TXT", dir.filePath("ieri.txt"), true},
        {&ExportController::export_dxf, "Eroare DXF", full, false},
        {&ExportController::export_dxf, "Eroare DXF", "/nu/exista/puncte.dxf", false},
        {&ExportController::export_dxf, "Eroare DXF", dir.filePath("ieri.dxf"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (c.disk_fills) {
            // The file is closed at the end of this block, before the command opens the same path.
            QFile file(c.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        dialogs->file_answers.push_back(c.path);
        {
            // The limit lasts only for this block, so it is lifted before the checks and before
            // the next case writes its file. The TXT of the two points takes 82 bytes, more than
            // the 64 allowed, so even the shorter export breaks off.
            std::optional<FileSizeLimit> limit;
            if (c.disk_fills)
                limit.emplace(64);
            (app->exports().*c.command)();
        }
        EXPECT_EQ(last_dialog().kind, "error");
        EXPECT_EQ(last_dialog().title, QString::fromLatin1(c.title));
        EXPECT_TRUE(last_dialog().text.contains(c.path)) << last_dialog().text.toStdString();
        EXPECT_EQ(status(), status_before);
        EXPECT_EQ(app->session().last_saved(), good);
        if (c.disk_fills) {
            // The old content must survive whole, so a save may not truncate or overwrite its
            // target before the new content is complete.
            EXPECT_EQ(read(c.path), earlier);
        }
    }
    // Hidden files are listed too, so that a leftover temporary file with a leading dot would show
    // up. The device node is taken out because the test made it itself; removeOne does nothing if
    // it isn't listed.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeOne("full");
    EXPECT_EQ(left, QStringList({"bun.txt", "ieri.dxf", "ieri.txt"})); // no temporary files
}

TEST_F(Export, DxfIsReadByAnIndependentChecker)
{
    const QString path = dir.filePath("puncte.dxf");
    dialogs->file_answers.push_back(path);
    app->exports().export_dxf();
    EXPECT_EQ(status(), "Exportat DXF: puncte.dxf (2 puncte)");
    EXPECT_EQ(last_dialog().text,
              "Salvat 2 puncte în:\n" + path +
                  "\n\nBlock „PUNCT” cu atributele DENPCT (denumire), COTA (Z) și COD — identic "
                  "cu punctele TopoLT.");
    const DxfCheck check = check_dxf_file(path);
    ASSERT_EQ(check.exit_code, 0) << check.output.toStdString();
    const QJsonArray inserts = check.summary["modelspace"]["inserts"].toArray();
    // Easting and northing from cs2cs (PROJ 9.1.1), EPSG:4326 -> EPSG:3844.
    struct Expected {
        const char *name, *cota, *cod;
        // The values in the order the checker's insertion point is compared: x is the easting, y
        // the northing. COTA is text with two decimals, 142.30, while the insertion point keeps
        // the number 142.3. An unknown height gives an empty COTA but z 0, since the insertion
        // point has to have a third coordinate.
        double east, north, z;
    } expected[] = {
        {"Pădure 1", "142.30", "gard, „vechi”", 651967.5638, 563892.2603, 142.3},
        {"2", "", "", 646876.3147, 564814.3308, 0},
    };
    ASSERT_EQ(inserts.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.name);
        const QJsonObject insert = inserts[i].toObject();
        EXPECT_EQ(insert["name"].toString(), "PUNCT");
        EXPECT_EQ(insert["layer"].toString(), "Puncte");
        const QJsonArray at = insert["insert"].toArray();
        ASSERT_EQ(at.size(), 3);
        EXPECT_NEAR(at[0].toDouble(), e.east, 0.001);
        EXPECT_NEAR(at[1].toDouble(), e.north, 0.001);
        EXPECT_NEAR(at[2].toDouble(), e.z, 1e-9);
        const QJsonObject attribs = insert["attribs"].toObject();
        // QJsonObject returns its keys sorted, so this checks which attributes exist, not their
        // order in the drawing.
        EXPECT_EQ(attribs.keys(), QStringList({"COD", "COTA", "DENPCT"}));
        EXPECT_EQ(attribs["DENPCT"]["value"].toString(), QString::fromUtf8(e.name));
        EXPECT_EQ(attribs["COTA"]["value"].toString(), QString::fromUtf8(e.cota));
        EXPECT_EQ(attribs["COD"]["value"].toString(), QString::fromUtf8(e.cod));
    }
}

TEST_F(Export, DxfInDegreesAsksFirst)
{
    // The points from SetUp are in degrees and don't suit this direction, so the first row is
    // replaced and the second cleared.
    app->session().set_direction(Direction::st2wgs);
    fill(0, "A", "651967.563", "563892.256");
    fill(1, "", "", "");
    dialogs->yes_no_answers = {false};
    app->exports().export_dxf();
    // The question is still the last dialog, so answering no ended the command without a save
    // dialog.
    EXPECT_EQ(last_dialog().kind, "yes_no");
    EXPECT_EQ(last_dialog().title, "Export DXF");
    EXPECT_EQ(last_dialog().text,
              "Ești în modul Stereo70 → WGS84, deci rezultatele sunt coordonate geografice "
              "(grade).\n\nUn DXF cu grade nu e util în CAD. Continui totuși?");
    EXPECT_FALSE(app->session().last_saved());

    const QString path = dir.filePath("grade.dxf");
    dialogs->yes_no_answers = {true};
    dialogs->file_answers.push_back(path);
    app->exports().export_dxf();
    EXPECT_EQ(app->session().last_saved(), path);
}

TEST_F(Export, OpenFolderShowsTheLastSavedFile)
{
    // Nothing has been saved yet, so the command only explains itself and starts no program.
    app->exports().open_save_folder();
    EXPECT_EQ(last_dialog().title, "Deschide folder");
    EXPECT_EQ(last_dialog().text, "Încă nu ai exportat niciun fișier în această sesiune.\n"
                                  "Exportă TXT/DXF/KML, apoi apasă din nou.");
    EXPECT_TRUE(started.empty());

    for (const char *name : {"a.txt", "b.dxf"}) {
        dialogs->file_answers.push_back(dir.filePath(name));
        // The third character tells the names apart: t in a.txt, d in b.dxf. The DXF is exported
        // second and is thus the last saved file.
        name[2] == 't' ? app->exports().export_txt() : app->exports().export_dxf();
    }
    app->exports().open_save_folder();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], QStringList({"xdg-open", QDir(dir.path()).absolutePath()}));
    EXPECT_EQ(status(), "Deschis: " + QDir(dir.path()).absolutePath());

    // A text returned from start_program is reported as the reason why the program didn't start.
    app->start_program = [](const QString &, const QStringList &) {
        return QStringLiteral("xdg-open lipsește");
    };
    // A known status, to show that a failed start leaves it as it was.
    app->main_window().status("x");
    app->exports().open_save_folder();
    EXPECT_EQ(last_dialog().kind, "error");
    EXPECT_EQ(last_dialog().text, "xdg-open lipsește");
    EXPECT_EQ(status(), "x");

    // With the last saved file gone the command gives the info message again, although a.txt is
    // still in the folder. The kind also proves that no program was tried, since start_program
    // still fails and would have led to an error.
    QFile::remove(dir.filePath("b.dxf"));
    app->exports().open_save_folder();
    EXPECT_EQ(last_dialog().kind, "info");
}
