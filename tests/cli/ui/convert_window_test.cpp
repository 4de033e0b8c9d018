// The window and velamira-cli convert give the same files: the same text goes
// through the window's import, Convert and each export (scripted dialogs) and
// through the command, and the files are compared byte for byte.
#include "app_fixture.h"
#include "cli_run.h"

#include <QFile>
#include <QTemporaryDir>

using namespace velamira;

namespace {

struct Scenario {
    const char *what;
    const char *direction;    // the window's direction
    const char *target;       // the command's --to
    QString first_a, first_b; // the first point, typed into row 1
    const char *rest;         // the other lines, imported through the bulk box
    int status;               // the command's exit status
};

// Unnamed points, names, swapped pairs, comma decimals, heights, descriptions
// with separators and quotes, a map link, a comment and a point that fails.
const Scenario SCENARIOS[] = {
    {"WGS84 to Stereo70", "wgs2st", "stereo70", "46.5575817", "26.9807908",
     "101 46.5670 26.9147 142.3 descriere\n"
     "P7 26.9147 46.5670\n"
     "46,5670;26,9147;142,3\n"
     "# comentariu 46.5 26.9\n"
     "P9, 46.7, 27.2, -3.456, gard \"nou\", beton ș\n"
     "P10 95 200\n"
     "https://maps.google.com/?q=46.5575817,26.9807908\n"
     "Pădure 46.1 23.2 casa 5\n",
     1},
    {"Stereo70 to WGS84", "st2wgs", "wgs84", "564814.331", "646876.315",
     "101 564814.331 646876.315 142.3 descriere\n"
     "P12, 564814.331; 646876.315\n"
     "600000,5 500000,25 12\n"
     "S4 650000 480000 3 stâlp \"vechi\", lemn\n",
     0},
};

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WindowAndCommand : public AppFixture {
protected:
    QTemporaryDir dir;
};

// The national grid lies beside this test, as beside the command: with the
// box ticked the window uses the official transformation, as the command
// does by default; unticked, the standard one, as the command's --standard.
TEST_F(WindowAndCommand, WriteTheSameFiles)
{
    for (const Scenario &s : SCENARIOS) {
        for (const bool official : {true, false}) {
            SCOPED_TRACE(s.what);
            SCOPED_TRACE(official ? "official" : "standard");
            make(Components{});
            ASSERT_TRUE(app->converter().provider_ok());
            app->session().set_use_transdat(official);
            app->session().set_direction(s.direction == std::string("wgs2st") ? Direction::wgs2st
                                                                              : Direction::st2wgs);
            fill(0, "", s.first_a, s.first_b);
            app->imports().set_box_text(QString::fromUtf8(s.rest));
            app->imports().import_bulk();
            ASSERT_TRUE(app->conversion().convert_all());

            const QString input = dir.filePath(QStringLiteral("intrare.txt"));
            {
                QFile f(input);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(s.first_a.toUtf8() + ' ' + s.first_b.toUtf8() + '\n' + s.rest);
            }
            for (const char *ending : {".txt", ".CSV", ".dxf"}) {
                SCOPED_TRACE(ending);
                const QString window_file = dir.filePath(QStringLiteral("fereastra") + ending);
                const QString command_file = dir.filePath(QStringLiteral("comanda") + ending);
                dialogs->file_answers.push_back(window_file);
                if (QByteArray(ending) == ".dxf")
                    app->exports().export_dxf();
                else
                    app->exports().export_txt();
                ASSERT_EQ(app->session().last_saved(), window_file);

                const QStringList choice = official ? QStringList() : QStringList{"--standard"};
                const CliRun r = run_cli(
                    QStringList{"convert", "--to", s.target, "-o", command_file, input} + choice);
                EXPECT_EQ(r.status, s.status) << r.err.toStdString();
                const QByteArray expected = read(window_file);
                ASSERT_FALSE(expected.isEmpty());
                EXPECT_TRUE(read(command_file) == expected) << read(command_file).toStdString();
                if (QByteArray(ending) == ".txt") {
                    const CliRun out =
                        run_cli(QStringList{"convert", "--to", s.target, input} + choice);
                    EXPECT_TRUE(out.out == expected) << out.out.toStdString();
                }
            }
        }
    }
}

} // namespace
