// A Stereo70 plan of about 100 MB (a million entities) to KMZ: VelaMira's
// reader and its KMZ writing, timed in the process, and velamira-cli convert
// beside GDAL's `ogr2ogr -f KML` on the same drawing, as child processes,
// alternately in every round. Prints medians with their spread (fastest to
// slowest) and what each program wrote. Needs ogr2ogr (Debian: gdal-bin).
//
//   bench_dxf_kml [ROUNDS] [ENTITIES] [--without-ogr2ogr]
//
// ENTITIES (default 1000000, about 100 MB) sizes the drawing; ogr2ogr takes
// minutes on the full one, so its alternating rounds fit on a smaller one.
#include "formats/dxf_reader.h"
#include "formats/dxf_to_kml.h"
#include "transdatro/transdatro.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace velamira;

namespace {

using Clock = std::chrono::steady_clock;

// steady_clock cannot be set back while the program runs, so a change of the system time does not
// disturb a measurement.
double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Writes one DXF group: the code on one line, the value on the next. The value must hold no line
// break, or each code after it would be read as a value. Flags and counts are passed as text
// through this overload, so "1" stays "1".
void add(QByteArray &out, int code, const QByteArray &value)
{
    out += QByteArray::number(code);
    out += '\n';
    out += value;
    out += '\n';
}
// Overload for coordinates and sizes, in fixed notation with three decimals, so a large number
// never takes an exponent: 640000.5 becomes "640000.500". An int argument, such as the height of
// an INSERT, lands here as well: 100 becomes "100.000".
void add(QByteArray &out, int code, double value)
{
    add(out, code, QByteArray::number(value, 'f', 3));
}

// The drawing: PUNCT references with attributes, closed parcels and open
// roads as LWPOLYLINEs (some with arcs), LINEs, POINTs, TEXTs and CIRCLEs, on
// five layers, spread over 20 km of Moldavia.
QByteArray make_plan(int entities)
{
    QByteArray out;
    // 110 bytes per entity is about what the mix below takes, so the text grows with few or no
    // reallocations. The cast comes before the multiplication because an int product would
    // overflow above some 19.5 million entities.
    out.reserve(qsizetype(entities) * 110);
    out += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
    // The 5 after group 70 is the size of the layer table and goes with the five names in the loop
    // below; the entities use these same names in group 8.
    out += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n5\n";
    for (const char *layer : {"Puncte", "Parcele", "Drumuri", "Texte", "Retele"})
        out += QByteArray("0\nLAYER\n2\n") + layer + "\n70\n0\n62\n7\n6\nContinuous\n";
    out += "0\nENDTAB\n0\nENDSEC\n";
    // The block comes before the ENTITIES section and must keep the name PUNCT, since the INSERTs
    // below refer to it by that name. DENPCT is likewise the tag their first ATTRIB carries.
    out += "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nPUNCT\n70\n2\n10\n0\n20\n0\n30\n0\n3\nPUNCT\n"
           "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n0.4\n"
           "0\nATTDEF\n8\n0\n10\n0.6\n20\n0.6\n30\n0\n40\n0.5\n1\n\n3\nDenPct=\n2\nDENPCT\n70\n1\n"
           "0\nENDBLK\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nENTITIES\n";
    // The fixed seed gives the same drawing on each run with the same standard library, so timings
    // of different runs can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> east(640000, 660000), north(555000, 575000);
    for (int i = 0; i < entities; ++i) {
        // Both coordinates are drawn for each entity, before its kind is chosen, so changing what
        // one case writes does not move the other entities.
        const double x = east(random), y = north(random);
        // The last digit of i picks the kind, so the mix is exact: of 1,000,000 entities, 300,000
        // are INSERTs, 200,000 parcels, and 100,000 each roads, lines, texts, points and circles.
        switch (i % 10) {
        case 0:
        case 1:
        case 2: // a survey point
            add(out, 0, "INSERT");
            add(out, 8, "Puncte");
            // Group 66 set to 1 announces that ATTRIB entities follow, and the SEQEND below ends
            // them. The two go together: a reader uses them to know which attributes belong to
            // this INSERT.
            add(out, 66, "1");
            add(out, 2, "PUNCT");
            add(out, 10, x);
            add(out, 20, y);
            add(out, 30, 100 + i % 50);
            add(out, 0, "ATTRIB");
            add(out, 8, "Puncte");
            add(out, 10, x + 0.6);
            add(out, 20, y + 0.6);
            add(out, 40, 0.5);
            add(out, 1, QByteArray::number(i));
            add(out, 2, "DENPCT");
            add(out, 0, "ATTRIB");
            add(out, 8, "Puncte");
            add(out, 10, x + 0.6);
            add(out, 20, y - 1.2);
            add(out, 40, 0.5);
            // The same height as in group 30, as text with two decimals: i = 73 gives 123.000
            // there and "123.00" here.
            add(out, 1, QByteArray::number(100 + i % 50) + ".00");
            add(out, 2, "COTA");
            add(out, 0, "SEQEND");
            add(out, 8, "Puncte");
            break;
        case 3:
        case 4: // a parcel
            add(out, 0, "LWPOLYLINE");
            add(out, 8, "Parcele");
            add(out, 90, "4");
            // Flag 1 closes the outline, so the four corners of the 25 by 40 rectangle are listed
            // once, without repeating the first. Group 90 must equal the number of 10/20 pairs.
            add(out, 70, "1");
            add(out, 10, x);
            add(out, 20, y);
            add(out, 10, x + 25);
            add(out, 20, y);
            add(out, 10, x + 25);
            add(out, 20, y + 40);
            add(out, 10, x);
            add(out, 20, y + 40);
            break;
        case 5: // a road with a bend
            add(out, 0, "LWPOLYLINE");
            add(out, 8, "Drumuri");
            add(out, 90, "3");
            add(out, 70, "0");
            add(out, 10, x);
            add(out, 20, y);
            // A bulge belongs to the vertex written just before it, so its place matters: here it
            // bends the segment from the first to the second vertex. The value is the tangent of a
            // quarter of the arc's angle, so 0.2 is an arc of about 45 degrees.
            add(out, 42, "0.2");
            add(out, 10, x + 30);
            add(out, 20, y + 10);
            add(out, 10, x + 60);
            add(out, 20, y + 5);
            break;
        case 6:
            add(out, 0, "LINE");
            add(out, 8, "Retele");
            add(out, 10, x);
            add(out, 20, y);
            add(out, 11, x + 12);
            add(out, 21, y + 7);
            break;
        case 7:
            add(out, 0, "TEXT");
            add(out, 8, "Texte");
            add(out, 10, x);
            add(out, 20, y);
            add(out, 40, 1.5);
            add(out, 1, "Nr. cad. " + QByteArray::number(i));
            break;
        case 8:
            add(out, 0, "POINT");
            add(out, 8, "Puncte");
            add(out, 10, x);
            add(out, 20, y);
            add(out, 30, 0.0);
            break;
        default:
            add(out, 0, "CIRCLE");
            add(out, 8, "Retele");
            add(out, 10, x);
            add(out, 20, y);
            add(out, 40, 0.8);
        }
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

// The command goes through the shell, which handles the quotes and redirections in the callers'
// strings. The result is the shell's exit code, 127 when it finds no such program, or -1 when the
// shell could not be started or did not exit normally.
int run(const std::string &command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The time covers the shell and the start-up of the program, which the in-process timings in main
// do not have.
double timed(const std::string &command, int *status)
{
    const auto start = Clock::now();
    *status = run(command);
    return seconds_since(start);
}

// The times of one step, one value per round. print needs at least one value, because it reads the
// middle, first and last without a check; main ensures this with a minimum of one round.
struct Series {
    std::vector<double> values;
    void print(const char *name) const
    {
        // Sorts a copy, so the values stay in the order of the rounds. With an even count the
        // median is the upper of the two middle values: the third of four.
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        std::printf("%-34s median %7.3f s   range %7.3f .. %7.3f s\n", name, v[v.size() / 2],
                    v.front(), v.back());
    }
};

// What a KML file holds, counted by its elements.
void print_kml_counts(const char *who, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::printf("%s: no output\n", who);
        return;
    }
    const QByteArray text = f.readAll();
    // Counts opening tags as plain text; closing tags start with "</" and do not match. The casts
    // fit the sizes to %lld on any platform.
    std::printf("%s wrote: %lld Placemark, %lld Point, %lld LineString, %lld Polygon, %lld Folder "
                "(%.1f MB KML)\n",
                who, qlonglong(text.count("<Placemark")), qlonglong(text.count("<Point")),
                qlonglong(text.count("<LineString")), qlonglong(text.count("<Polygon")),
                qlonglong(text.count("<Folder")), text.size() / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    // atoi gives 0 for text that is no number, which the minimum turns into one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // At least ten entities, so each case of the switch in make_plan occurs at least once.
    const int entities = argc > 2 ? std::max(10, std::atoi(argv[2])) : 1'000'000;
    // The option is recognised as the third argument, so ROUNDS and ENTITIES must both be given
    // before it.
    const bool with_gdal = !(argc > 3 && std::string(argv[3]) == "--without-ogr2ogr");
    QTemporaryDir dir;
    const QString plan = dir.filePath(QStringLiteral("plan.dxf"));
    {
        // The block frees the drawing's text, about 100 MB by default, before any timing, and
        // closes the file so that all of it is written out before the readers open it.
        const QByteArray bytes = make_plan(entities);
        QFile f(plan);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
        std::printf("drawing: %.1f MB, %d entities\n", bytes.size() / 1e6, entities);
    }
    Converter converter;
    if (!create_transforms(converter, nullptr))
        return 1;
    // The grid is attached and loaded before the Transformation below is made with the official
    // method.
    converter.transdat = TransDatRO::for_grid_file(QStringLiteral(VELAMIRA_GRID));
    if (!converter.transdat || !converter.transdat->load_grid(nullptr))
        return 1;

    const Transformation to_wgs(converter, Direction::st2wgs, Method::official);
    const std::string cli = VELAMIRA_CLI;
    const std::string in = plan.toStdString();
    const QString kmz_path = dir.filePath(QStringLiteral("velamira.kmz"));
    const std::string kmz = kmz_path.toStdString();
    const std::string kml = dir.filePath(QStringLiteral("velamira.kml")).toStdString();
    const std::string gdal_kml = dir.filePath(QStringLiteral("gdal.kml")).toStdString();
    const QString kml_path = dir.filePath(QStringLiteral("velamira.kml"));
    Series read, whole, write_kml, write, velamira, gdal;
    DxfKmlSummary summary;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        QString error;
        const std::optional<DxfDrawing> d = read_dxf_file(plan, &error);
        read.values.push_back(seconds_since(start));
        if (!d) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        // Converting, composing, compressing and saving, as the window and
        // velamira-cli write it.
        start = Clock::now();
        if (!write_dxf_kml(*d, to_wgs, kmz_path, QStringLiteral("https://maps.google.com"),
                           &summary, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        write.values.push_back(seconds_since(start));
        // The same as KML, without compression, and the document made whole
        // on one thread (after the conversion, on every core).
        start = Clock::now();
        // No summary is asked for here, so the one printed at the end stays that of the KMZ
        // writing.
        if (!write_dxf_kml(*d, to_wgs, kml_path, QStringLiteral("https://maps.google.com"), nullptr,
                           &error))
            return 1;
        write_kml.values.push_back(seconds_since(start));
        start = Clock::now();
        if (!build_dxf_kml(*d, to_wgs, QStringLiteral("plan"), QStringLiteral("https://h"), nullptr,
                           &error))
            return 1;
        whole.values.push_back(seconds_since(start));
        int status = 0;
        velamira.values.push_back(
            timed(cli + " convert '" + in + "' -o '" + kmz + "' 2>/dev/null", &status));
        if (!with_gdal)
            continue;
        // ogr2ogr takes the output before the input. The source system is given because the
        // drawing itself names none.
        gdal.values.push_back(timed("ogr2ogr -f KML '" + gdal_kml + "' '" + in +
                                        "' -t_srs EPSG:4326 -s_srs EPSG:3844 2>/dev/null",
                                    &status));
        if (status != 0)
            std::printf("ogr2ogr exited with %d\n", status);
        // Each ogr2ogr run, including the one kept at the end, starts without an old output in its
        // way.
        std::remove(gdal_kml.c_str());
    }
    std::printf("KMZ: %.1f MB\n", QFileInfo(kmz_path).size() / 1e6);
    read.print("VelaMira read (in process)");
    write.print("VelaMira KMZ write (in process)");
    write_kml.print("  the same as KML");
    whole.print("  the KML made whole, one thread");
    velamira.print("velamira-cli convert -> KMZ");
    std::printf("VelaMira wrote: %s\n", qPrintable(dxf_kml_report(summary)));
    int status = 0;
    // Run for its output, not its time: the tags are counted in plain KML, since a KMZ is
    // compressed.
    timed(cli + " convert '" + in + "' -o '" + kml + "' 2>/dev/null", &status);
    print_kml_counts("VelaMira", QString::fromStdString(kml));
    if (!with_gdal)
        return 0;
    // Reached with ogr2ogr enabled, so gdal holds one value per round and the medians below have
    // something to read.
    gdal.print("ogr2ogr -f KML");
    std::vector<double> v = velamira.values, g = gdal.values;
    std::sort(v.begin(), v.end());
    std::sort(g.begin(), g.end());
    // Above 1 means velamira-cli was faster: 30 s against 2 s prints 15.00 x.
    std::printf("ogr2ogr / velamira-cli (medians): %.2f x\n", g[g.size() / 2] / v[v.size() / 2]);
    // One more ogr2ogr run, kept, to count what it wrote.
    timed("ogr2ogr -f KML '" + gdal_kml + "' '" + in +
              "' -t_srs EPSG:4326 -s_srs EPSG:3844 2>/dev/null",
          &status);
    print_kml_counts("ogr2ogr", QString::fromStdString(gdal_kml));
    return 0;
}
