// Export TXT and DXF and "Deschide folder" on the main window.
#include "app_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace velamira;

class Export : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        fill(0, "Pădure 1", "46.5575817", "26.9807908", "142.3", "gard, „vechi”");
        fill(1, "", "46.5670", "26.9147");
    }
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
    app->export_txt();
    ASSERT_GE(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].kind, "save_file");
    EXPECT_EQ(dialogs->shown[0].title, "Salvează TXT");
    EXPECT_EQ(dialogs->shown[0].text,
              "Text (*.txt);;CSV (*.csv);;Toate (*.*) | .txt | puncte.txt");
    EXPECT_EQ(last_dialog().kind, "info");
    EXPECT_EQ(last_dialog().title, "Export TXT");
    EXPECT_EQ(last_dialog().text, "Salvat 2 puncte în:\n" + txt);
    EXPECT_EQ(status(), "Exportat: puncte.txt (2 puncte)");
    EXPECT_EQ(app->last_saved(), txt);
    const QStringList lines = QString::fromUtf8(read(txt)).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Pădure 1 651967.5"));
    EXPECT_TRUE(lines[0].endsWith(" 142.300 gard, „vechi”"));
    EXPECT_TRUE(lines[1].startsWith("2 "));

    const QString csv = dir.filePath("PUNCTE.CSV");
    dialogs->file_answers.push_back(csv);
    app->export_txt();
    const QString text = QString::fromUtf8(read(csv));
    EXPECT_TRUE(text.startsWith("Nume,Est_X,Nord_Y,Z,Descriere\r\nPădure 1,"));
    EXPECT_TRUE(text.contains(",142.300,\"gard, „vechi”\"\r\n"));
    EXPECT_EQ(app->last_saved(), csv);
}

TEST_F(Export, NothingToExportAndCancelledDialogs)
{
    fill(0, "", "", "");
    fill(1, "", "", "");
    app->export_txt();
    EXPECT_EQ(last_dialog().kind, "warning");
    EXPECT_EQ(last_dialog().title, "Export TXT");
    EXPECT_EQ(last_dialog().text, "Niciun punct de exportat.");
    app->export_dxf();
    EXPECT_EQ(last_dialog().title, "Export DXF");
    EXPECT_EQ(last_dialog().text, "Niciun punct de exportat.");
    EXPECT_EQ(dialogs->shown.size(), 2u); // no save dialog

    fill(0, "", "46.5", "26.9");
    dialogs->shown.clear();
    app->export_txt();
    app->export_dxf();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].title, "Salvează DXF");
    EXPECT_EQ(dialogs->shown[1].text, "DXF (*.dxf);;Toate (*.*) | .dxf | puncte.dxf");
    EXPECT_FALSE(app->last_saved());
}

TEST_F(Export, WriteFailuresKeepStatusAndLastSaved)
{
    const QString good = dir.filePath("bun.txt");
    dialogs->file_answers.push_back(good);
    app->export_txt();
    const QString status_before = status();
    struct Case {
        void (App::*command)();
        const char *title;
        const char *path;
    } cases[] = {
        {&App::export_txt, "Eroare TXT", "/dev/full"},
        {&App::export_txt, "Eroare TXT", "/nu/exista/puncte.txt"},
        {&App::export_dxf, "Eroare DXF", "/dev/full"},
        {&App::export_dxf, "Eroare DXF", "/nu/exista/puncte.dxf"},
    };
    for (const auto &c : cases) {
        dialogs->file_answers.push_back(QString::fromLatin1(c.path));
        (app->*c.command)();
        EXPECT_EQ(last_dialog().kind, "error") << c.path;
        EXPECT_EQ(last_dialog().title, QString::fromLatin1(c.title)) << c.path;
        EXPECT_FALSE(last_dialog().text.isEmpty()) << c.path;
        EXPECT_EQ(status(), status_before) << c.path;
        EXPECT_EQ(app->last_saved(), good) << c.path;
    }
}

TEST_F(Export, DxfIsReadByAnIndependentChecker)
{
    const QString path = dir.filePath("puncte.dxf");
    dialogs->file_answers.push_back(path);
    app->export_dxf();
    EXPECT_EQ(status(), "Exportat DXF: puncte.dxf (2 puncte)");
    EXPECT_EQ(last_dialog().text,
              "Salvat 2 puncte în:\n" + path +
                  "\n\nBlock „PUNCT” cu atributele DENPCT (denumire), COTA (Z) și COD — identic "
                  "cu punctele TopoLT.");
    QProcess check;
    check.start("/usr/bin/python3", {qEnvironmentVariable("VELAMIRA_CHECK_DXF"), "--quiet", path});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    const QString text = QString::fromUtf8(read(path));
    EXPECT_TRUE(text.contains("Pădure 1"));
    EXPECT_TRUE(text.contains("gard, „vechi”"));
    EXPECT_TRUE(text.contains("142.30"));
}

TEST_F(Export, DxfInDegreesAsksFirst)
{
    app->direction->set("st2wgs");
    fill(0, "A", "651967.563", "563892.256");
    fill(1, "", "", "");
    dialogs->yes_no_answers = {false};
    app->export_dxf();
    EXPECT_EQ(last_dialog().kind, "yes_no");
    EXPECT_EQ(last_dialog().title, "Export DXF");
    EXPECT_EQ(last_dialog().text,
              "Ești în modul Stereo70 → WGS84, deci rezultatele sunt coordonate geografice "
              "(grade).\n\nUn DXF cu grade nu e util în CAD. Continui totuși?");
    EXPECT_FALSE(app->last_saved());

    const QString path = dir.filePath("grade.dxf");
    dialogs->yes_no_answers = {true};
    dialogs->file_answers.push_back(path);
    app->export_dxf();
    EXPECT_EQ(app->last_saved(), path);
}

TEST_F(Export, OpenFolderShowsTheLastSavedFile)
{
    app->open_save_folder();
    EXPECT_EQ(last_dialog().title, "Deschide folder");
    EXPECT_EQ(last_dialog().text, "Încă nu ai exportat niciun fișier în această sesiune.\n"
                                  "Exportă TXT/DXF/KML, apoi apasă din nou.");
    EXPECT_TRUE(started.empty());

    for (const char *name : {"a.txt", "b.dxf"}) {
        dialogs->file_answers.push_back(dir.filePath(name));
        name[2] == 't' ? app->export_txt() : app->export_dxf();
    }
    app->open_save_folder();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], QStringList({"xdg-open", QDir(dir.path()).absolutePath()}));
    EXPECT_EQ(status(), "Deschis: " + QDir(dir.path()).absolutePath());

    app->start_program = [](const QString &, const QStringList &) {
        return QStringLiteral("xdg-open lipsește");
    };
    app->status("x");
    app->open_save_folder();
    EXPECT_EQ(last_dialog().kind, "error");
    EXPECT_EQ(last_dialog().text, "xdg-open lipsește");
    EXPECT_EQ(status(), "x");

    QFile::remove(dir.filePath("b.dxf"));
    app->open_save_folder();
    EXPECT_EQ(last_dialog().kind, "info");
}
