// The window and velamira-cli convert give the same files: the same text goes
// through the window's import, Convert and each export (scripted dialogs) and
// through the command, and the files are compared byte for byte.
#include "app_fixture.h"
#include "cli_run.h"

#include "formats/kml_reader.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <random>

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

// A few thousand lines as surveyors paste them: every layout the import
// reads, names that are numbers a nameless point would get, comments, map
// links, blank lines, swapped pairs, points off the grid and degrees out of
// their range, in a fixed random order. The first line is a bare pair.
QByteArray mixed_lines(bool wgs, int count)
{
    std::mt19937 random(wgs ? 23 : 70);
    std::uniform_real_distribution<double> lat(43.7, 48.2), lon(20.3, 29.6);
    std::uniform_real_distribution<double> east(150000, 850000), north(250000, 750000);
    std::uniform_real_distribution<double> z(-20, 2500);
    std::uniform_int_distribution<int> layout(0, 11);
    auto num = [](double v, int decimals, bool comma = false) {
        QByteArray t = QByteArray::number(v, 'f', decimals);
        if (comma)
            t.replace('.', ',');
        return t;
    };
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const double a = wgs ? lat(random) : east(random);
        const double b = wgs ? lon(random) : north(random);
        const int d = wgs ? 7 : 3;
        const QByteArray A = num(a, d), B = num(b, d), Z = num(z(random), 2);
        const QByteArray named = "P" + QByteArray::number(i);
        // Numbers above 90 are names, never latitudes; within the count,
        // some are the numbers of nameless points.
        const QByteArray number = QByteArray::number(100 + (i * 37) % count);
        switch (i == 0 ? 1 : layout(random)) {
        case 0: out += named + ' ' + A + ' ' + B + ' ' + Z + " borna veche"; break;
        case 1: out += A + ' ' + B; break;
        case 2: out += A + ", " + B + ", " + Z; break;
        case 3: out += named + ';' + num(a, d, true) + ';' + num(b, d, true) + ';' + Z; break;
        case 4: out += B + ' ' + A; break; // swapped
        case 5: out += "# " + A + ' ' + B; break;
        case 6:
            out += wgs ? "https://maps.google.com/?q=" + A + ',' + B : named + '\t' + A + '\t' + B;
            break;
        case 7: out += named + '\t' + A + '\t' + B + '\t' + Z + "\tgard \"nou\", beton ș"; break;
        case 8: out += ""; break;
        case 9: out += number + ' ' + A + ' ' + B + ' ' + Z; break;
        case 10:
            out += wgs ? "X" + QByteArray::number(i) + " 406.5 26.9" : named + " 1e20 1e20";
            break;
        case 11: out += wgs ? named + " 41.9 12.5 3 Roma" : named + " 1500000 -300000"; break;
        }
        out += i % 5 == 0 ? "\r\n" : "\n";
    }
    return out;
}

// The window and the command on the same large text give the same files in
// every form, both ways, with both transformations.
TEST_F(WindowAndCommand, WriteTheSameFilesForThousandsOfMixedLines)
{
    for (const bool wgs : {true, false}) {
        const QByteArray text = mixed_lines(wgs, 3000);
        const qsizetype first_end = text.indexOf('\n');
        const QList<QByteArray> first = text.left(first_end).trimmed().split(' ');
        ASSERT_EQ(first.size(), 2);
        const QString input = dir.filePath(QStringLiteral("amestec.txt"));
        {
            QFile f(input);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        for (const bool official : {true, false}) {
            SCOPED_TRACE(wgs ? "WGS84 to Stereo70" : "Stereo70 to WGS84");
            SCOPED_TRACE(official ? "official" : "standard");
            make(Components{});
            app->session().set_use_transdat(official);
            app->session().set_direction(wgs ? Direction::wgs2st : Direction::st2wgs);
            fill(0, "", QString::fromLatin1(first[0]), QString::fromLatin1(first[1]));
            app->imports().set_box_text(QString::fromUtf8(text.mid(first_end + 1)));
            app->imports().import_bulk();
            ASSERT_TRUE(app->conversion().convert_all());
            ASSERT_GT(app->session().results().size(), 1000u);
            QSet<QString> names;
            for (const ResultRecord &r : app->session().results())
                names.insert(r.name);
            EXPECT_EQ(std::size_t(names.size()), app->session().results().size())
                << "every name is given once";

            for (const char *ending : {".txt", ".CSV", ".dxf", ".kml", ".kmz"}) {
                SCOPED_TRACE(ending);
                const QString window_file = dir.filePath(QStringLiteral("fereastra") + ending);
                const QString command_file = dir.filePath(QStringLiteral("comanda") + ending);
                dialogs->file_answers.push_back(window_file);
                const QByteArray form(ending);
                if (form == ".dxf")
                    app->exports().export_dxf();
                else if (form == ".kml" || form == ".kmz")
                    app->exports().export_kml();
                else
                    app->exports().export_txt();
                ASSERT_EQ(app->session().last_saved(), window_file);

                const QStringList choice = official ? QStringList() : QStringList{"--standard"};
                const CliRun r = run_cli(QStringList{"convert", "--to", wgs ? "stereo70" : "wgs84",
                                                     "-o", command_file, input} +
                                         choice);
                EXPECT_EQ(r.status, 1) << "some lines fail";
                QByteArray expected = read(window_file);
                QByteArray written = read(command_file);
                ASSERT_FALSE(expected.isEmpty());
                if (form == ".kmz") { // the archives' dates differ
                    QString error;
                    expected = read_kmz_document(expected, &error).value_or("window");
                    written = read_kmz_document(written, &error).value_or("command");
                }
                EXPECT_EQ(written.size(), expected.size());
                EXPECT_TRUE(written == expected);
            }
        }
    }
}

} // namespace
