// velamira-cli convert as a user runs it: the numbers against PROJ's cs2cs,
// the exit status and standard error, the output forms and bad inputs.
#include "base/settings.h"
#include "cli_run.h"

#include "formats/kml_dxf.h"
#include "formats/kml_reader.h"
#include "formats/kml_writer.h"
#include "formats/text_export.h"
#include "points/converter.h"
#include "recognition/import_into_session.h"
#include "recognition/import_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>

namespace velamira {
namespace {

// A sample of a 100 x 100 grid over Romania (latitude 43.6 to 48.3, longitude
// 20.2 to 29.8; the whole grid was checked once the same way). Forward: the
// WGS84 point and what `cs2cs -f %.6f EPSG:4326 EPSG:3844` (PROJ 9.1) gives for it.
// Reverse: that result rounded to the millimetre and what
// `cs2cs -f %.10f EPSG:3844 EPSG:4326` gives for it.
struct GridPoint {
    double lat, lon;           // forward input
    double east, north;        // cs2cs forward
    // The rounding moves the point by up to half a millimetre, so the way back does not end on the
    // forward input: the first row returns 43.6000000064 and not 43.6. The reverse run must
    // therefore be compared with back_lat and back_lon, never with lat and lon.
    double st_east, st_north;  // reverse input
    double back_lat, back_lon; // cs2cs reverse
};

// A row's position plus one is its line number in the text sent to the command. Some rows are
// there to be refused: the first has longitude 20.20, west of the limit 20.26, and the last has
// latitude 48.30, north of the limit 48.27.
const GridPoint GRID[] = {
    {43.60000000, 20.20000000, 112591.481749, 244799.906512, 112591.482, 244799.907, 43.6000000064,
     20.2000000152},
    {43.60000000, 29.80000000, 887648.458965, 244799.296003, 887648.459, 244799.296, 43.6000000004,
     29.8000000078},
    {43.83737374, 21.84848485, 246664.592628, 264654.129497, 246664.593, 264654.129, 43.8373737372,
     21.8484848664},
    {44.12222222, 23.10909091, 348773.388818, 293150.157671, 348773.389, 293150.158, 44.1222222243,
     23.1090909230},
    {44.40707071, 24.36969697, 449916.020651, 323228.794217, 449916.021, 323228.794, 44.4070707092,
     24.3696969846},
    {44.69191919, 25.63030303, 550076.950652, 354878.581851, 550076.951, 354878.582, 44.6919191922,
     25.6303030440},
    {44.97676768, 26.89090909, 649240.152440, 388088.116895, 649240.152, 388088.117, 44.9767676817,
     26.8909090934},
    {45.26161616, 28.15151515, 747389.104655, 422846.006028, 747389.105, 422846.006, 45.2616161601,
     28.1515151627},
    {45.54646465, 29.41212121, 844506.785624, 459140.840444, 844506.786, 459140.840, 45.5464646462,
     29.4121212222},
    {45.87878788, 20.97575758, 187857.238878, 494445.861142, 187857.239, 494445.861, 45.8787878802,
     20.9757575938},
    {46.16363636, 22.23636364, 286747.784375, 521923.242319, 286747.784, 521923.242, 46.1636363582,
     22.2363636468},
    {46.44848485, 23.49696970, 384665.808090, 550964.431760, 384665.808, 550964.432, 46.4484848531,
     23.4969697096},
    {46.73333333, 24.75757576, 481595.010635, 581556.672914, 481595.011, 581556.673, 46.7333333315,
     24.7575757750},
    {47.01818182, 26.01818182, 577518.652572, 613687.226459, 577518.653, 613687.226, 47.0181818164,
     26.0181818351},
    {47.30303030, 27.27878788, 672419.549386, 647343.327194, 672419.549, 647343.327, 47.3030302988,
     27.2787878838},
    {47.58787879, 28.53939394, 766280.067490, 682512.158387, 766280.067, 682512.158, 47.5878787870,
     28.5393939416},
    {47.87272727, 29.80000000, 859082.121467, 719180.808006, 859082.121, 719180.808, 47.8727272703,
     29.8000000015},
    {48.20505051, 21.36363636, 229855.894438, 751428.540083, 229855.894, 751428.540, 48.2050505101,
     21.3636363664},
    {48.30000000, 20.20000000, 144074.104854, 766644.621470, 144074.105, 766644.621, 48.2999999971,
     20.2000000152},
    {48.30000000, 29.80000000, 856167.196617, 766643.383934, 856167.197, 766643.384, 48.3000000004,
     29.8000000130},
};

// Agreement required with cs2cs, in metres. The output is rounded to the
// millimetre (Stereo70) or to 1e-8 degrees (about 1.1 mm), so half of that
// comes from the rounding alone.
constexpr double TOLERANCE_M = 0.001;
// Turns the tolerance into degrees: 0.001 / 111320 is about 9.0e-9. That leaves room for the 5e-9
// that rounding to 8 decimals can take.
constexpr double METRES_PER_DEGREE = 111320.0;

// The whitespace-separated fields of each line of a TXT output.
std::vector<QList<QByteArray>> txt_lines(const QByteArray &out)
{
    // Empty lines are dropped, among them the empty piece that split gives after the last newline.
    // Fields are cut at single spaces, so the first field is the whole name only for names without
    // a space, as the numbers used here are.
    std::vector<QList<QByteArray>> lines;
    for (const QByteArray &line : out.split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.split(' '));
    return lines;
}

// EPSG:3844's area of use (PROJ's database): the standard transformation
// refuses points outside it, and outside the official grid.
bool in_stereo70_area(double lat, double lon)
{
    // The limits are inclusive. Being inside is needed but not enough: the caller also asks
    // whether the official grid has data at the point.
    return lat >= 43.44 && lat <= 48.27 && lon >= 20.26 && lon <= 31.41;
}

// Four runs work on the same rows, standard and official in both directions. The standard results
// are compared with the cs2cs numbers, and the official ones only tell which points the grid
// covers. Each row must be either converted within the tolerance or refused with the exact
// message, so no row passes unnoticed.
TEST(Convert, StandardAgreesWithCs2csOnTheGridInBothDirections)
{
    QByteArray wgs, stereo;
    for (const GridPoint &p : GRID) {
        // Degrees go in with latitude first, Stereo70 with east first, which is the command's
        // order when no --order is given. The decimals are those of the table, so the command gets
        // the same input as cs2cs did.
        wgs += QByteArray::number(p.lat, 'f', 8) + ' ' + QByteArray::number(p.lon, 'f', 8) + '\n';
        stereo += QByteArray::number(p.st_east, 'f', 3) + ' ' +
                  QByteArray::number(p.st_north, 'f', 3) + '\n';
    }
    const CliRun forward = run_cli({"convert", "--standard", "--to", "stereo70"}, wgs);
    const CliRun reverse = run_cli({"convert", "--to", "wgs84", "--standard"}, stereo);
    // The standard transformation also refuses where the official grid has
    // no data: the official conversion of the same lines tells where.
    const CliRun official_forward = run_cli({"convert", "--to", "stereo70"}, wgs);
    const CliRun official_reverse = run_cli({"convert", "--to", "wgs84"}, stereo);
    // Unnamed points are named by their position: the line of each result.
    std::map<int, QList<QByteArray>> there, back, on_grid, on_grid_back;
    // Refused points have no line in the output, so the third output line need not be the third
    // input line. The maps are keyed by the printed number to find the result of a given input
    // line.
    for (const auto &fields : txt_lines(forward.out))
        there[fields[0].toInt()] = fields;
    for (const auto &fields : txt_lines(reverse.out))
        back[fields[0].toInt()] = fields;
    for (const auto &fields : txt_lines(official_forward.out))
        on_grid[fields[0].toInt()] = fields;
    for (const auto &fields : txt_lines(official_reverse.out))
        on_grid_back[fields[0].toInt()] = fields;
    for (std::size_t i = 0; i < std::size(GRID); ++i) {
        const GridPoint &p = GRID[i];
        const int line = int(i) + 1;
        SCOPED_TRACE(line);
        const QByteArray refused = "linia " + QByteArray::number(line) +
                                   ": punct în afara zonei de utilizare a Stereo70 (România)\n";
        if (!in_stereo70_area(p.lat, p.lon) || !on_grid.count(line)) {
            EXPECT_FALSE(there.count(line));
            EXPECT_TRUE(forward.err.contains(refused)) << forward.err.toStdString();
        } else {
            // Must stop the test when the line is absent: operator[] would add an empty list to
            // the map, and reading its field 1 would be out of range.
            ASSERT_TRUE(there.count(line));
            EXPECT_NEAR(there[line][1].toDouble(), p.east, TOLERANCE_M);
            EXPECT_NEAR(there[line][2].toDouble(), p.north, TOLERANCE_M);
        }
        // Decides anew for the way back, with the reverse result and the reverse official run. A
        // point at a limit could fall on different sides of it in the two directions.
        if (!in_stereo70_area(p.back_lat, p.back_lon) || !on_grid_back.count(line)) {
            EXPECT_FALSE(back.count(line));
            EXPECT_TRUE(reverse.err.contains(refused)) << reverse.err.toStdString();
            continue;
        }
        ASSERT_TRUE(back.count(line));
        const double lat = back[line][1].toDouble();
        const double lon = back[line][2].toDouble();
        EXPECT_NEAR(lat, p.back_lat, TOLERANCE_M / METRES_PER_DEGREE);
        // A degree of longitude is shorter than one of latitude by the cosine of the latitude, so
        // the same millimetre is more degrees. At 46 degrees the cosine is about 0.695 and the
        // tolerance about 1.3e-8 instead of 9.0e-9.
        EXPECT_NEAR(lon, p.back_lon,
                    TOLERANCE_M / (METRES_PER_DEGREE * std::cos(p.back_lat * M_PI / 180)));
    }
}

struct StatusCase {
    const char *what;
    QStringList args;
    QByteArray input;
    // The cases show three values: 0 when all the points were converted, 1 when a point failed or
    // none was found, 2 when the arguments were refused before any conversion.
    int status;
    // Compared whole in each case, also when only a piece of the standard error is given. An empty
    // value asks that nothing was printed.
    QByteArray out;
    QByteArray err; // the whole standard error, or a piece of it when partial
    bool partial_err;
};

const StatusCase STATUS_CASES[] = {
    {"the official transformation by default",
     {"convert", "--to", "stereo70"},
     "C 46.5575817 26.9807908\n",
     0,
     "C 651967.607 563892.154\n",
     "1 punct convertit, 0 erori\n",
     false},
    {"outside the official grid",
     {"convert", "--to", "stereo70"},
     "C 46.5575817 26.9807908\nI 41 15\n",
     1,
     "C 651967.607 563892.154\n",
     "linia 2: punct în afara grilei oficiale TransDatRO (transformarea oficială acoperă doar "
     "România)\n1 punct convertit, 1 eroare\n",
     false},
    {"the standard transformation",
     {"convert", "--to", "stereo70", "--standard"},
     "C 46.5575817 26.9807908\nI 41 15\n",
     1,
     "C 651967.564 563892.260\n",
     "linia 2: punct în afara zonei de utilizare a Stereo70 (România)\n"
     "1 punct convertit, 1 eroare\n",
     false},
    {"every point converts",
     {"convert", "--standard", "--to", "stereo70"},
     "101 46.5670 26.9147 142.3 descriere\n46.5575817 26.9807908\n",
     0,
     "101 646876.315 564814.331 142.300 descriere\n2 651967.564 563892.260\n",
     "2 puncte convertite, 0 erori\n",
     false},
    {"unnamed points take their position among the points",
     {"convert", "--to=stereo70", "--standard", "-"},
     "# antet\n46.5 26.9\nP 46.6 27.0\n\n46.7 27.1\n",
     0,
     "1 645928.147 557342.240\nP 653321.014 568642.692\n"
     "3 660685.452 579952.717\n",
     "3 puncte convertite, 0 erori\n",
     false},
    {"Stereo70 to WGS84",
     {"convert", "--to", "wgs84", "--standard"},
     "101 564814.331 646876.315 142.3 descriere\r\n",
     0,
     "101 47.31808492 25.85580892 142.300 descriere\n",
     "1 punct convertit, 0 erori\n",
     false},
    {"a point that fails is reported with its line",
     {"convert", "--to", "stereo70", "--standard"},
     "P1 46.5 26.9\n# x\nP2 95 200\n",
     1,
     "P1 645928.147 557342.240\n",
     "linia 3: ",
     true},
    {"the count follows the failures",
     {"convert", "--to", "stereo70", "--standard"},
     "P1 46.5 26.9\nP2 95 200\n",
     1,
     "P1 645928.147 557342.240\n",
     "1 punct convertit, 1 eroare\n",
     true},
    {"no point at all",
     {"convert", "--to", "stereo70"},
     "# nimic\nabc\n",
     1,
     "",
     "1 linie sărită (linia 2)\nNu am găsit coordonate în text.\n0 puncte convertite, 0 erori\n",
     false},
    {"empty input",
     {"convert", "--to", "wgs84"},
     "",
     1,
     "",
     "Nu am găsit coordonate în text.\n0 puncte convertite, 0 erori\n",
     false},
    {"--to is required",
     {"convert", "-"},
     "46.5 26.9\n",
     2,
     "",
     "lipsește --to, direcția conversiei (stereo70 sau wgs84)",
     true},
    {"unknown target",
     {"convert", "--to", "utm"},
     {},
     2,
     "",
     "direcție necunoscută „utm” (stereo70 sau wgs84)",
     true},
    {"--to without value", {"convert", "--to"}, {}, 2, "", "--to cere o valoare", true},
    {"-o without value",
     {"convert", "--to", "wgs84", "-o"},
     {},
     2,
     "",
     "-o cere numele unui fișier",
     true},
    {"unknown option",
     {"convert", "--to", "wgs84", "--fast"},
     {},
     2,
     "",
     "velamira-cli: convert: opțiune necunoscută „--fast”\n"
     "velamira-cli: vezi „velamira-cli convert --help”\n",
     true},
    {"two inputs",
     {"convert", "--to", "wgs84", "a.txt", "b.txt"},
     {},
     2,
     "",
     "se poate da un singur INPUT",
     true},
    {"a point is converted as read, not as rounded to the table's 8 decimals",
     {"convert", "--to", "stereo70"},
     "47°42′56.40000″N 22°28′31.99998″E\n",
     0,
     "1 310723.518 693771.731\n",
     "1 punct convertit, 0 erori\n",
     false},
    {"the standard transformation refuses where the official grid has no data",
     {"convert", "--to", "stereo70", "--standard"},
     "Chisinau 47.01 28.86\nOdesa 46.48 30.73\n",
     1,
     "",
     "linia 1: punct în afara zonei de utilizare a Stereo70 (România)\n"
     "linia 2: punct în afara zonei de utilizare a Stereo70 (România)\n"
     "0 puncte convertite, 2 erori\n",
     false},
    {"Stereo70 numbers given for WGS84 name the likely cause",
     {"convert", "--to", "stereo70"},
     "S 646876.315 564814.331\n",
     1,
     "",
     "linia 1: par coordonate Stereo70 (metri), nu grade WGS84: folosește --to wgs84\n"
     "0 puncte convertite, 1 eroare\n",
     false},
    {"unlabelled Stereo70 text in the order of cadastral inventories",
     {"convert", "--to", "wgs84", "--order", "nord-est"},
     "101 564814.331 646876.315\n",
     0,
     "101 46.56700127 26.91469952\n",
     "1 punct convertit, 0 erori\n",
     false},
    {"a height column that is not a number fails its point, as the window's row fails",
     {"convert", "--to", "stereo70", "--standard"},
     "Nume;Lat;Lon;Z\nP1;46,5;26,9;1O2,5\nP2;46,5;26,9;102,5\nP3;46,5;26,9;\n",
     1,
     "P2 645928.147 557342.240 102.500\nP3 645928.147 557342.240\n",
     "linia 2: cota (Z) nu este un număr: „1O2,5”\n2 puncte convertite, 1 eroare\n",
     false},
    {"CSV for Excel on standard output",
     {"convert", "--to", "stereo70", "--standard", "--csv-excel"},
     "P1 46.5 26.9 12.5 gard; nou\n",
     0,
     "\xEF\xBB\xBFNume;Est_Y;Nord_X;Z;Descriere\r\nP1;645928,147;557342,240;12,500;\"gard; "
     "nou\"\r\n",
     "1 punct convertit, 0 erori\n",
     false},
    {"an unknown order",
     {"convert", "--to", "wgs84", "--order", "xy"},
     "",
     2,
     "",
     "ordine necunoscută „xy”",
     true},
};

TEST(Convert, OutputErrorsAndStatus)
{
    for (const StatusCase &c : STATUS_CASES) {
        SCOPED_TRACE(c.what);
        const CliRun r = run_cli(c.args, c.input);
        EXPECT_EQ(r.status, c.status);
        // Both sides are turned into std::string so that a failure prints the text itself.
        EXPECT_EQ(r.out.toStdString(), c.out.toStdString());
        if (c.partial_err)
            EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        else
            EXPECT_EQ(r.err.toStdString(), c.err.toStdString());
    }
}

// The exact wording of a few pieces is fixed, the rest of the help can change freely. Line width
// is measured after decoding from UTF-8, because letters such as ă take two bytes but one column.
TEST(Convert, HelpDescribesTheCommand)
{
    const CliRun r = run_cli({"convert", "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char *part :
         {"utilizare: velamira-cli convert --to stereo70|wgs84 [--order est-nord|nord-est]",
          ".csv CSV", "--csv-excel      scrie CSV pentru Excel", ".dxf desen DXF", "linia N",
          "„N puncte convertite, M erori” („1 punct convertit,\n1 eroare”)", "Cod de ieșire: 0",
          "--standard", "TransDatRO 4.08", "Grila oficială: ", "Cotele (Z) NU se transformă"})
        EXPECT_TRUE(r.out.contains(part)) << part;
    // No line wider than a terminal of 80 columns.
    for (const QByteArray &line : r.out.split('\n'))
        EXPECT_LE(QString::fromUtf8(line).size(), 80) << line.toStdString();
    const CliRun top = run_cli({"--help"});
    for (const char *part : {"utilizare: velamira-cli COMANDĂ", "convert --to", "KML/KMZ",
                             "DXF (plan Stereo70)", "CSV pentru Excel (--csv-excel)"})
        EXPECT_TRUE(top.out.contains(part)) << part;
}

// GoogleTest makes a new fixture object for each test, so each test starts with an empty folder of
// its own, which QTemporaryDir removes at the end. Tests can therefore reuse file names and count
// what the folder holds.
class ConvertFiles : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a path
    // without a folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Returns the full path, ready to be an argument of the command. An existing file is
    // overwritten, and the file is closed on return, before a command can read it.
    QString write(const char *name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A file that can't be opened reads as empty. A missing output then fails the check of its
    // content, but two missing files would compare equal, so a test that compares two reads must
    // also check that one of them holds something.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Hidden names are listed too, so a temporary file whose name begins with a dot is not
    // overlooked. The list is sorted by name, QDir's default, so two listings can be compared
    // directly.
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
};

TEST_F(ConvertFiles, TheEndingOfOutPicksTheFormInAnyCase)
{
    const QString in = write("puncte.txt", "P1 46.5 26.9 12.5 gard, nou\n");
    // For the DXF, begins is only the start of the file. For the other forms it is the whole
    // content.
    struct Form {
        const char *name;
        QByteArray begins;
    } forms[] = {
        {"a.CSV",
         "Nume,Est_Y,Nord_X,Z,Descriere\r\nP1,645928.147,557342.240,12.500,\"gard, nou\"\r\n"},
        {"b.txt", "P1 645928.147 557342.240 12.500 gard, nou\n"},
        {"c.dat", "P1 645928.147 557342.240 12.500 gard, nou\n"},
        {"d.Dxf", "  0\nSECTION\n"},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        // The input is the same for each ending. The description has a comma, so it must be quoted
        // in the CSV, while the TXT forms write it as it is.
        const CliRun r =
            run_cli({"convert", "--to", "stereo70", "--standard", "-o", path(f.name), in});
        EXPECT_EQ(r.status, 0);
        // With -o the points go only to the file, and standard output stays empty for a script
        // that reads it.
        EXPECT_TRUE(r.out.isEmpty());
        const QByteArray bytes = read(path(f.name));
        // Only d.Dxf ends this way. A drawing is checked for its start and a few marks, since its
        // full text would be too long to list here.
        if (QByteArray(f.name).endsWith("xf")) {
            EXPECT_TRUE(bytes.contains("PUNCT") && bytes.contains("DENPCT"));
            EXPECT_TRUE(bytes.startsWith(f.begins));
            EXPECT_TRUE(bytes.contains("\nP1\n")) << "the point's name as DENPCT";
        } else {
            EXPECT_EQ(bytes.toStdString(), f.begins.toStdString());
        }
    }
}

// CSV for Excel is chosen by its option, not by the ending it shares with
// CSV, and reads back to the same points and names, both directions,
// numbered points included.
TEST_F(ConvertFiles, CsvForExcelReadsBackBothWays)
{
    // The names are chosen to be hard to keep: two are plain numbers that could be taken for
    // positions or coordinates, and one has a space in it. The heights include a negative one and
    // a point with no description.
    const QString in =
        write("puncte.txt", "1 46.5 26.9 12.5 gard\n25 46.6 26.95 101.5\nP 3 46.55 26.92 -1\n");
    CliRun r = run_cli(
        {"convert", "--to", "stereo70", "--standard", "--csv-excel", "-o", path("excel.CSV"), in});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray excel = read(path("excel.CSV"));
    EXPECT_TRUE(excel.startsWith("\xEF\xBB\xBFNume;Est_Y;Nord_X;Z;Descriere\r\n"
                                 "1;645928,147;557342,240;12,500;gard\r\n"))
        << excel.toStdString();
    // Without the option, the same ending is today's CSV.
    r = run_cli({"convert", "--to", "stereo70", "--standard", "-o", path("simplu.csv"), in});
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(read(path("simplu.csv")).startsWith("Nume,Est_Y,Nord_X,Z,Descriere\r\n"));

    // Back to WGS84 from the Excel file, written again for Excel, and back
    // to Stereo70: the names and numbers stay.
    r = run_cli({"convert", "--to", "wgs84", "--standard", "--csv-excel", "-o", path("inapoi.csv"),
                 path("excel.CSV")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The comparison is with the whole standard error, so the header row of the Excel file must
    // count neither as a point nor as a skipped line.
    EXPECT_EQ(r.err.toStdString(), "3 puncte convertite, 0 erori\n");
    const QByteArray back = read(path("inapoi.csv"));
    // In WGS84 the latitude comes first, so the values after the names begin with 46. The names 1,
    // 25 and P 3 must have survived the reading.
    EXPECT_TRUE(back.contains("\r\n1;46,5") && back.contains("\r\n25;46,6") &&
                back.contains("\r\nP 3;46,55"))
        << back.toStdString();
    r = run_cli({"convert", "--to", "stereo70", "--standard", "--csv-excel", "-o",
                 path("din_nou.csv"), path("inapoi.csv")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The same names and heights; the coordinates within the millimetre that
    // 8 decimals of a degree round to.
    const QList<QByteArray> first = excel.split('\n');
    const QList<QByteArray> again = read(path("din_nou.csv")).split('\n');
    // Fatal, because the loop indexes both lists by the same i.
    ASSERT_EQ(again.size(), first.size());
    // Starts after the header and stops before the empty piece that follows the last newline,
    // which leaves the three points.
    for (qsizetype i = 1; i + 1 < first.size(); ++i) {
        const QList<QByteArray> a = first[i].split(';');
        const QList<QByteArray> b = again[i].split(';');
        // Cutting at each semicolon gives five fields only because no description here holds one.
        // A quoted semicolon would be cut as well.
        ASSERT_EQ(a.size(), 5);
        ASSERT_EQ(b.size(), 5);
        EXPECT_EQ(b[0], a[0]);
        // Heights are not transformed, so they must come back as the same text, 12,500 for the
        // first point.
        EXPECT_EQ(b[3], a[3]);
        for (int k : {1, 2})
            EXPECT_NEAR(QByteArray(b[k]).replace(',', '.').toDouble(),
                        QByteArray(a[k]).replace(',', '.').toDouble(), 0.0015)
                << again[i].toStdString();
    }
}

TEST_F(ConvertFiles, BadInputsLeaveNothingBehind)
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(12);
    QByteArray junk(300'000, Qt::Uninitialized);
    for (char &b : junk)
        b = char(random());
    const QString binary = write("junk.bin", junk);
    const QString good = write("puncte.txt", "P1 46.5 26.9\n");
    // A line the window's import box refuses is refused here too.
    const QString long_line =
        write("lung.txt", "P1 46.5 26.9\nP2 " + QByteArray(10'000, '7') + " 46.5 26.9\n");
    const QString huge = path("mare.txt");
    {
        // The inner block closes the file before the command opens it. Its size is four times the
        // 256 MiB that the command accepts.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(1) << 30)); // 1 GiB, sparse
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dosar")));
    ASSERT_TRUE(QFile::link(good, path("legatura.txt")));
    // Taken after the inputs, the folder and the link are made, so any difference found later
    // comes from the command.
    const QStringList before = entries();

    // The args are added after the common start of the command line. In the expected messages %1
    // and %2 stand for paths that are known only at run time. The 10013 characters of the long
    // line are 3 for the name and its space, 10000 digits, and 10 for the two coordinates with the
    // space before each.
    struct Bad {
        const char *what;
        QStringList args;
        const char *err;
    } cases[] = {
        {"binary junk", {binary, "-o", path("o1.csv")}, "nu este un fișier text"},
        {"a line too long",
         {long_line, "-o", path("o0.csv")},
         "Rândul 2 din fișierul „%1” are 10013 caractere; un rând poate avea cel mult 10000 de "
         "caractere (o linie = un punct)."},
        {"a 1 GiB file",
         {huge, "-o", path("o2.csv")},
         "Fișierul „%2” este prea mare: se pot citi cel mult 256 MiB."},
        {"a folder", {path("dosar"), "-o", path("o3.csv")}, "este un folder, nu un fișier"},
        {"a missing file", {path("lipsa.txt"), "-o", path("o4.csv")}, "fișierul nu există"},
        {"OUT in a missing folder",
         {good, "-o", path("nu/exista/o5.csv")},
         "folderul în care trebuie scris nu există"},
        {"OUT is a folder", {good, "-o", path("dosar")}, "este un folder, nu un fișier"},
        {"OUT is INPUT", {good, "-o", good}, "este chiar fișierul de intrare"},
        {"OUT is INPUT through a link",
         {good, "-o", path("legatura.txt")},
         "este chiar fișierul de intrare"},
        {"--csv-excel with another ending",
         {good, "--csv-excel", "-o", path("o6.txt")},
         "--csv-excel scrie CSV pentru Excel: OUT trebuie să se termine în .csv"},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = run_cli(QStringList{"convert", "--to", "stereo70"} + c.args);
        // These refusals give 2 and not 1: they concern the input file or the output name as a
        // whole, not single points.
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        QString expected = QString::fromUtf8(c.err);
        if (expected.contains(u"%1"))
            expected = expected.arg(long_line);
        if (expected.contains(u"%2"))
            expected.replace(QStringLiteral("%2"), huge);
        EXPECT_TRUE(r.err.contains(expected.toUtf8())) << r.err.toStdString();
        // Checked after each case and not once at the end, so the trace names the case that left a
        // file behind, an unfinished output included.
        EXPECT_EQ(entries(), before);
        // The cases that name the input as OUT, directly or through the link, would destroy this
        // file if the output were opened before the check.
        EXPECT_EQ(read(good), QByteArray("P1 46.5 26.9\n"));
    }
}

// A line too long for the box is named by its line in the box, as the
// window names it, also after many batches of lines that hold two points
// apart by a vertical tab (one line of the box, two lines of points).
TEST_F(ConvertFiles, ALineTooLongIsNamedByItsLineInTheBox)
{
    const QByteArray text = QByteArray("46.5 26.9\v46.6 26.8\n").repeated(20'000) + "P3 " +
                            QByteArray(BOX_LINE_LIMIT, '7') + " 46.5 26.9\n";
    const QString in = write("lung.txt", text);
    QString window_error;
    EXPECT_FALSE(read_box_file(in, &window_error));
    const CliRun r = run_cli({"convert", "--to", "stereo70", "-o", path("lung.csv"), in});
    EXPECT_EQ(r.status, 2);
    // The command's message is compared with the one from the window's own reader, and the number
    // is also checked by itself. If both counted wrong in the same way, the comparison alone would
    // not show it.
    EXPECT_TRUE(window_error.startsWith(QStringLiteral("Rândul 20001 din fișierul")));
    EXPECT_TRUE(r.err.contains(window_error.toUtf8())) << r.err.toStdString();
}

// The command's own bound (256 MiB), not the window's import box bound
// (64 MiB), decides which text files are too large.
TEST_F(ConvertFiles, ATextFileLargerThanTheImportBoxConverts)
{
    QByteArray text("P1 46.5 26.9\n");
    // 70 MiB of blank lines lie between the two bounds, 64 and 256 MiB, so the result depends on
    // which bound is applied. Blank lines make the size without adding points to convert.
    text.append(QByteArray(70 << 20, '\n'));
    const QString in = write("mare.txt", text);
    const CliRun r =
        run_cli({"convert", "--to", "stereo70", "--standard", "-o", path("mare.csv"), in});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(read(path("mare.csv")).contains("P1,645928.147,557342.240"));
}

TEST_F(ConvertFiles, AnOutputIsReplacedOnlyByACompleteResult)
{
    const QString out = write("rezultat.txt", "vechi\n");
    const QString empty = write("gol.txt", "# nimic\n");
    CliRun r = run_cli({"convert", "--to", "stereo70", "--standard", "-o", out, empty});
    // The input has only a comment, so there is no point to write. This is status 1, as for failed
    // points, and not 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read(out), QByteArray("vechi\n")) << "no point: the old file stays";

    const QString in = write("puncte.txt", "P1 46.5 26.9\n");
    r = run_cli({"convert", "--to", "stereo70", "--standard", "-o", out, in});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read(out), QByteArray("P1 645928.147 557342.240\n"));
    // The three are rezultat.txt, gol.txt and puncte.txt.
    EXPECT_EQ(entries().size(), 3) << "no temporary file left";
}

TEST_F(ConvertFiles, ManyPointsKeepTheirOrderAndLineNumbers)
{
    // Enough lines to be split over threads and batches.
    QByteArray text;
    constexpr int COUNT = 250'000;
    for (int i = 0; i < COUNT; ++i) {
        // Picks i = 7, 50007, 100007, 150007 and 200007, five lines far apart. Latitude 95 and
        // longitude 200 are not valid degrees, so these points fail, and the other 249995 stay
        // well inside the country.
        if (i % 50'000 == 7)
            text += "P" + QByteArray::number(i) + " 95 200\n"; // fails
        else
            text += QByteArray::number(46.0 + (i % 1000) * 1e-4, 'f', 4) + ' ' +
                    QByteArray::number(25.0 + (i / 1000) * 1e-3, 'f', 3) + '\n';
    }
    const QString in = write("multe.txt", text);
    const CliRun r = run_cli({"convert", "--to", "stereo70", "-o", path("multe.csv"), in});
    EXPECT_EQ(r.status, 1);
    QByteArray expected_err;
    for (int i = 7; i < COUNT; i += 50'000)
        expected_err += "linia " + QByteArray::number(i + 1) + ": ";
    // Keeps only the beginning of each message, up to the colon and the space after it. Order and
    // line numbers are compared, while the wording of the reason is left out.
    QByteArray seen;
    for (const QByteArray &line : r.err.split('\n'))
        if (line.startsWith("linia "))
            seen += line.left(line.indexOf(':') + 2);
    EXPECT_EQ(seen.toStdString(), expected_err.toStdString());
    EXPECT_TRUE(r.err.endsWith("249995 de puncte convertite, 5 erori\n")) << r.err.toStdString();

    const QList<QByteArray> rows = read(path("multe.csv")).split('\n');
    // The header, 249995 points and the empty piece after the last newline. The loop below leaves
    // out the first and the last of these rows.
    ASSERT_EQ(rows.size(), 1 + 249'995 + 1);
    // The point number is the position among the points, the failed ones included.
    int expected = 0;
    for (int i = 1; i + 1 < rows.size(); ++i) {
        ++expected;
        if (expected % 50'000 == 8)
            ++expected;
        // Fatal, so one shifted number does not bring a message for each of the rows after it.
        ASSERT_TRUE(rows[i].startsWith(QByteArray::number(expected) + ',')) << i;
    }
}

// A name that is an unnamed point's number makes the naming rule number the
// points after it anew, over many batches: the text is converted again, and
// a TXT written as the points are converted, to OUT or to standard output,
// holds only the second conversion.
TEST_F(ConvertFiles, NamesTakenByOtherPointsRenumberTheLinesWritten)
{
    // Only the first point has a name, 2, which is also the position of the second point. The
    // clash is there from the start, yet it must change the names of all 39999 points after it,
    // whatever batch they are in.
    constexpr int COUNT = 40'000;
    QByteArray text = "2 46.5 26.9\n";
    for (int i = 1; i < COUNT; ++i)
        text += QByteArray::number(46.0 + (i % 1000) * 1e-4, 'f', 4) + " 25.5\n";
    const QString in = write("puncte.txt", text);
    // The output exists beforehand with other content, which must be gone after the command along
    // with anything the first conversion wrote.
    const QString out = write("puncte_out.txt", "vechi\n");
    const CliRun to_file = run_cli({"convert", "--to", "stereo70", "-o", out, in});
    const CliRun to_stdout = run_cli({"convert", "--to", "stereo70", in});
    for (const QByteArray &written : {read(out), to_stdout.out}) {
        const QList<QByteArray> rows = written.split('\n');
        // COUNT rows and the empty piece after the last newline. Rows left over from the first
        // conversion would make the list longer.
        ASSERT_EQ(rows.size(), COUNT + 1);
        // 2 is taken, so the point at position 2 takes 3, and each after it
        // the number after its position.
        EXPECT_TRUE(rows[0].startsWith("2 "));
        // Row i is at position i + 1 and must have the name i + 2: row 1 is named 3, the last row
        // 40001.
        for (int i = 1; i < COUNT; ++i)
            ASSERT_TRUE(rows[i].startsWith(QByteArray::number(i + 2) + ' ')) << i;
    }
    EXPECT_EQ(to_file.status, 0);
    // The count appears once and with the real number of points, although the text is converted
    // twice.
    EXPECT_EQ(to_file.err, "40000 de puncte convertite, 0 erori\n");
    // The two are the input and the output to a file. The other run wrote to standard output.
    EXPECT_EQ(entries().size(), 2) << "no temporary file left";
}

// The lines of hundreds of thousands of failed points, more than the memory
// that holds them before they go to a temporary file, all reach standard
// error in line order, before the count.
TEST_F(ConvertFiles, EveryFailedPointIsToldInLineOrder)
{
    // The text 1 2 is a valid latitude and longitude far from Romania, so these points fail for
    // lying outside and not for being unreadable. One line in the middle, 123457, does convert and
    // leaves a gap in the numbers.
    constexpr int COUNT = 400'000;
    QByteArray text;
    for (int i = 0; i < COUNT; ++i)
        text += i == 123'456 ? "46.5 26.9\n" : "1 2\n";
    const QString in = write("departe.txt", text);
    const CliRun r = run_cli({"convert", "--to", "stereo70", "-o", path("departe.txt.csv"), in});
    EXPECT_EQ(r.status, 1);
    const QList<QByteArray> lines = r.err.split('\n');
    // 399999 messages, the count line and the empty piece after it make 400001.
    ASSERT_EQ(lines.size(), COUNT + 1);
    int line = 0;
    // Stops before the last two pieces, the count line and the empty one. The line number is kept
    // apart from i because the converted line has no message: after 123456 comes 123458.
    for (int i = 0; i + 2 < lines.size(); ++i) {
        if (++line == 123'457)
            ++line;
        ASSERT_TRUE(lines[i].startsWith("linia " + QByteArray::number(line) + ": punct în afara"))
            << lines[i].toStdString();
    }
    EXPECT_EQ(lines[COUNT - 1], "1 punct convertit, 399999 de erori");
    // Two newlines: the header and the only point that was converted.
    EXPECT_EQ(read(path("departe.txt.csv")).count('\n'), 2);
}

// The same lines in every encoding and line end the import reads, spread over
// many batches, with a line as long as the bulk box takes among them: the
// same points, the same names and the same line numbers.
TEST_F(ConvertFiles, EncodingsAndLineEndsDoNotChangeTheResult)
{
    QString text;
    for (int i = 0; i < 60'000; ++i) {
        // This test comes first, so the long line is made whatever else its number would choose.
        // It has 9990 letters and 10 more characters for the coordinates, 10000 in all, the
        // longest line the box takes.
        if (i == 30'000)
            text += QString(9'990, u'x') + QStringLiteral(" 46.5 26.5"); // at the box's limit
        else if (i % 9'000 == 4)
            text += u"95 200 3"; // fails
        else if (i % 7 == 3)
            text += QString(); // blank
        else if (i % 5 == 1)
            text += QStringLiteral("Pă%1 46.%1 26.%1 12,5 gard „nou”").arg(i);
        else
            text += QStringLiteral("46.%1 26.%1 %1").arg(i);
        text += u'\n';
    }
    // Made from the finished UTF-8 text, so it differs from the plain form only in its line ends.
    QByteArray crlf = text.toUtf8();
    crlf.replace("\n", "\r\n");
    // The mark FF FE says little-endian, and the text's memory is copied after it as it is. This
    // holds on a little-endian machine, where QString's 16-bit units already have that byte order.
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // UTF-32 with its mark, in both byte orders.
    QByteArray utf32_le("\xff\xfe\0\0", 4), utf32_be("\0\0\xfe\xff", 4);
    // Walks over code points and writes four bytes for each, the lowest byte first in one array
    // and the highest first in the other. The letter ă, U+0103, becomes 03 01 00 00 and 00 00 01
    // 03.
    for (const char32_t c : text.toStdU32String()) {
        for (int k = 0; k < 4; ++k) {
            utf32_le += char(c >> (8 * k));
            utf32_be += char(c >> (24 - 8 * k));
        }
    }
    const QByteArray inputs[] = {text.toUtf8(), "\xef\xbb\xbf" + crlf, utf16, utf32_le, utf32_be};
    std::optional<CliRun> first;
    QByteArray first_csv;
    for (const QByteArray &bytes : inputs) {
        // The same file names are used for each encoding, so a path printed in a message could not
        // make the standard error differ.
        const QString in = write("linii.txt", bytes);
        const CliRun r = run_cli({"convert", "--to", "stereo70", "-o", path("linii.csv"), in});
        const QByteArray csv = read(path("linii.csv"));
        // The first input, plain UTF-8, is checked against known facts, and the others only
        // against the first. Without these checks, five equally wrong results would pass.
        if (!first) {
            first = r;
            first_csv = csv;
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.err.startsWith("linia 5: ")) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("linia 54005: ")) << r.err.toStdString();
            EXPECT_TRUE(csv.contains("\r\nPă30001,")) << "a name after the long line";
            continue;
        }
        EXPECT_EQ(r.status, first->status);
        EXPECT_EQ(r.err.toStdString(), first->err.toStdString());
        EXPECT_TRUE(csv == first_csv);
    }
}

// One document for several cases: a point whose name has spaces around it and an altitude, a point
// with neither name nor altitude, a line and a polygon. KML gives longitude before latitude. The
// tests below expect the name P1 without its spaces, and the name 2, its position, for the second
// point.
const QByteArray PROJECT_KML =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n"
    "<Placemark><name> P1 </name><Point><coordinates>26.9807908,46.5575817,120</coordinates>"
    "</Point></Placemark>\n"
    "<Placemark><Point><coordinates>26.1,46.2</coordinates></Point></Placemark>\n"
    "<Placemark><name>Drum</name><LineString><coordinates>26.1,46.2 26.2,46.3 26.3,46.25"
    "</coordinates></LineString></Placemark>\n"
    "<Placemark><name>Teren</name><Polygon><outerBoundaryIs><LinearRing><coordinates>"
    "26.1,46.2 26.2,46.2 26.2,46.3 26.1,46.2</coordinates></LinearRing></outerBoundaryIs>"
    "</Polygon></Placemark>\n"
    "</Document></kml>\n";

TEST_F(ConvertFiles, KmlAndKmzInputGiveTheirPoints)
{
    QByteArray kmz;
    QString error;
    ASSERT_TRUE(make_kmz(PROJECT_KML, &kmz, &error)) << error.toStdString();
    // The archive holds the same document and has its ending in capitals, so the form must be
    // recognised in any case, and both files must give the same output.
    for (const QString &in : {write("proiect.kml", PROJECT_KML), write("PROIECT.KMZ", kmz)}) {
        SCOPED_TRACE(in.toStdString());
        const CliRun r = run_cli({"convert", "--to", "stereo70", in});
        EXPECT_EQ(r.status, 0);
        // Only the two points are in the text output; the vertices of the line and the polygon are
        // not listed. The point without an altitude has no third number, rather than a zero.
        EXPECT_EQ(r.out.toStdString(),
                  "P1 651967.607 563892.154 120.000\n2 584999.853 522843.465\n");
        EXPECT_EQ(r.err.toStdString(), "2 puncte convertite, 0 erori\n");
        const CliRun standard = run_cli({"convert", "--to", "stereo70", "--standard", in});
        EXPECT_EQ(standard.out.toStdString(),
                  "P1 651967.564 563892.260 120.000\n2 585000.088 522843.444\n");
    }
    const QString in = path("proiect.kml");
    // KML positions are WGS84 already, so this direction has nothing to convert. The message must
    // name the direction that works.
    CliRun r = run_cli({"convert", "--to", "wgs84", in});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("folosește --to stereo70"));

    // A document that ends in the middle is an unreadable input, status 2. The one below is well
    // formed but holds no placemark, which is status 1, as for a text without points.
    const QString broken = write("stricat.kml", "<kml><Placemark>");
    r = run_cli({"convert", "--to", "stereo70", broken});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(r.err.isEmpty());

    const QString empty = write("gol.kml", "<kml><Document/></kml>");
    r = run_cli({"convert", "--to", "stereo70", empty});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Nu am găsit puncte, linii sau poligoane în fișier."));
}

// The KML-to-DXF drawing and the KML export are what the window's commands
// write from the same features and results.
TEST_F(ConvertFiles, KmlOutputsAreTheExportsOfTheWindow)
{
    const QString in = write("proiect.kml", PROJECT_KML);
    QString error;
    const std::optional<KmlFeatures> features = _parse_kml_file(in, &error);
    ASSERT_TRUE(features);
    // The window's choice by default: the official transformation on the
    // national grid shipped beside the command.
    Converter converter;
    ASSERT_TRUE(create_transforms(converter, &error));
    // The grid is found through VELAMIRA_SOURCE_DIR, which must be set where the tests run. If it
    // is not, the path is wrong and the next line stops the test, before results of another
    // transformation could be compared.
    converter.transdat = TransDatRO::for_grid_file(
        QString::fromLocal8Bit(std::getenv("VELAMIRA_SOURCE_DIR")) + "/data/" + SHIPPED_GRID_NAME);
    ASSERT_TRUE(converter.transdat->load_grid(&error)) << error.toStdString();

    CliRun r = run_cli({"convert", "--to", "stereo70", "-o", path("proiect.dxf"), in});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Lines and polygons are told on a line of their own, before the count, which is about points
    // only.
    EXPECT_EQ(r.err.toStdString(), "1 polilinie, 1 poligon\n2 puncte convertite, 0 erori\n");
    // Calls the exporter directly with the features and the transformation built above. The file
    // it writes is the reference for the one made by the command.
    ASSERT_TRUE(write_kml_dxf(
        *features,
        wgs_to_stereo_with(Transformation(converter, Direction::wgs2st, Method::official)),
        path("fereastra.dxf"), &error));
    const QByteArray drawing = read(path("proiect.dxf"));
    EXPECT_TRUE(drawing.contains("Poligoane") && drawing.contains("LWPOLYLINE"));
    // The placemark without an altitude has an empty COTA, P1's is 120.00.
    EXPECT_TRUE(drawing.contains("\n  1\n120.00\n"));
    // A missing altitude must not turn into the height 0.00, which a reader of the drawing would
    // take for a measured value.
    EXPECT_FALSE(drawing.contains("\n  1\n0.00\n"));
    // The comparison is byte for byte, so the drawing may hold nothing that changes between runs,
    // such as the time of writing. The checks above already show that the content is not empty.
    EXPECT_TRUE(drawing == read(path("fereastra.dxf")));

    // Stereo70 results go back to WGS84 for the placemarks.
    const QString stereo = write("stereo.txt", "101 564814.331 646876.315 142.3 d & <x>\n");
    r = run_cli({"convert", "--to", "wgs84", "--standard", "-o", path("puncte.KML"), stereo});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The expected point is written by hand in east, north order, longitude first. It has nine
    // decimals while the document shows eight: 25.855808917 becomes 25.85580892. The description
    // has an ampersand and angle brackets, so the comparison also covers their escaping.
    const ResultList results{{"101", {25.855808917, 47.318084922, 142.3}, "d & <x>"}};
    const QByteArray document = _build_kml(
        kml_export_points(results, coordinate_system(SystemId::wgs84), {}), kml_icon_host());
    EXPECT_EQ(read(path("puncte.KML")).toStdString(), document.toStdString());
    EXPECT_TRUE(
        read(path("puncte.KML"))
            .contains("<Point><coordinates>25.85580892,47.31808492,142.300</coordinates></Point>"));

    // Here the input is KML too, so the points go from WGS84 to Stereo70 and are written as
    // placemarks again, with the name 2 that the command gave to the unnamed point.
    r = run_cli({"convert", "--to", "stereo70", "-o", path("puncte.kmz"), in});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray archive = read(path("puncte.kmz"));
    const std::optional<QByteArray> inner = read_kmz_document(archive, &error);
    ASSERT_TRUE(inner) << error.toStdString();
    EXPECT_TRUE(inner->contains("<name>P1</name>") && inner->contains("<name>2</name>"));
}

} // namespace
} // namespace velamira

namespace velamira {
namespace {

// A point within half a metre of the grid's edge converts forward, while
// the official reverse refuses its result: the KML export writes the WGS84
// point that was read, so every converted point is a placemark.
TEST(Convert, KmlOutputKeepsAPointAtTheGridsEdge)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kml = dir.filePath("edge.kml");
    // The edge point stands between two ordinary ones, so losing it would show in the number of
    // placemarks while the rest of the file looked normal.
    const CliRun r = run_cli({"convert", "--to", "stereo70", "-o", kml},
                             "A 46.5 26.9\nE 45.0 29.817522981\nB 46.6 26.95\n");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QFile file(kml);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(text.count("<Placemark>"), 3);
    // The longitude read, 29.817522981, rounded to eight decimals. The latitude is written in full
    // as well, which shows the form of the numbers.
    EXPECT_TRUE(text.contains("<coordinates>29.81752298,45.00000000</coordinates>"));
    // The number told to the user and the number of placemarks agree, with no message about the
    // point at the edge.
    EXPECT_EQ(r.err.toStdString(), "3 puncte convertite, 0 erori\n");
}

} // namespace
} // namespace velamira
