// The command "convert": a text or KML/KMZ file of points in, the window's
// conversion, the window's TXT, CSV, DXF, KML or KMZ file out.
#include "base/settings.h"
#include "cli_command.h"
#include "cli_io.h"

#include "base/file_error.h"
#include "base/resources.h"
#include "formats/device_write.h"
#include "formats/dxf_points_in.h"
#include "formats/dxf_reader.h"
#include "formats/export_results.h"
#include "formats/kml_reader.h"
#include "formats/kml_session.h"
#include "formats/packed_results.h"
#include "formats/text_export.h"
#include "points/convert_session.h"
#include "points/converter.h"
#include "points/parallel_convert.h"
#include "points/session.h"
#include "recognition/convert_text.h"
#include "recognition/import_text.h"
#include "recognition/skipped_lines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <future>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace velamira::cli {

namespace {

// The help, around the paragraph on the output's forms (convert_help()).
const char CONVERT_HELP_START[] =
    "usage: velamira-cli convert --to stereo70|wgs84 [--order est-nord|nord-est]\n"
    "                            [--standard] [-o OUT] [INPUT|-]\n"
    "\n"
    "Converts the points of INPUT (or standard input) as the window does: the\n"
    "import reads them, Convert transforms them, and the export writes the\n"
    "file, with the same numbers and the same bytes.\n"
    "\n"
    "  --to stereo70    INPUT holds WGS84 points (latitude, longitude)\n"
    "  --to wgs84       INPUT holds Stereo70 points (easting Y, northing X)\n"
    "  --standard       convert with PROJ's standard EPSG transformation instead\n"
    "                   of the official one\n"
    "  --order est-nord|nord-est\n"
    "                   the order of unlabelled Stereo70 numbers read and written\n"
    "                   (TXT, CSV): est-nord, the default, is easting (Y) then\n"
    "                   northing (X); nord-est is X (northing) first, as in\n"
    "                   cadastral inventories. WGS84 is always latitude first.\n";

const char CONVERT_HELP_END[] =
    "\n"
    "INPUT ending in .kml or .kmz (any letter case) is read as the KML import\n"
    "reads it: its points, named by their placemarks; with a .dxf OUT the whole\n"
    "project, points, lines and polygons, drawn as the KML-to-DXF export draws\n"
    "it. KML holds WGS84, so it takes --to stereo70. Any other INPUT, and\n"
    "standard input, is text with one point per line, discovered as the bulk\n"
    "import discovers it: WGS84 lines for --to stereo70, Stereo70 lines for\n"
    "--to wgs84.\n"
    "\n"
    "INPUT ending in .dxf is a Stereo70 plan (--to wgs84 implied). With a .kml\n"
    "or .kmz OUT the whole drawing goes to Google Earth: one folder per layer,\n"
    "points, lines, polygons and texts; a drawing whose numbers are not\n"
    "Stereo70 metres is refused, and entities outside the official grid are\n"
    "left out and counted by layer (exit status 1). With another OUT its points\n"
    "(block references and POINTs) are converted as the table converts them.\n"
    "\n"
    "The official transformation (ANCPI's TransDatRO 4.08) is used by default,\n"
    "as in the window with \"Folosește TransDatRO (ANCPI)\" ticked: a TransDatRO\n"
    "grid beside the program when one is found and valid, otherwise the national\n"
    "RomGEO grid shipped with it (the grid in use is named below). WGS84 input is\n"
    "taken as ETRS89, as TransDatRO takes it. A point outside the official grid\n"
    "fails on its line. The standard transformation is PROJ's EPSG:4326 <->\n"
    "EPSG:3844 (0.1 to 1.5 m from the official one); it refuses points where\n"
    "the official grid has no data (outside Romania), as the official one does.\n"
    "\n"
    "Points without a name are named by their position among the points (1, 2,\n"
    "...). Numbers are kept as in the window: the input as read, to 12 decimals\n"
    "(WGS84) or 6 (Stereo70) as the import writes it into the table, the output\n"
    "rounded as the export writes it.\n"
    "\n"
    "Standard error gets one line per point that failed, \"linia N: reason\"\n"
    "(\"punctul N: reason\" for KML), and a last line\n"
    "\"N puncte convertite, M erori\". While it is a terminal, a conversion that\n"
    "takes more than a second also shows its progress there.\n"
    "\n"
    "Exit status: 0 when every point converted, 1 when some failed or the\n"
    "input held no point, 2 on bad usage, an unreadable input or an output that\n"
    "cannot be written. A missing INPUT, a folder, a binary file, an input of\n"
    "more than 256 MiB, an OUT in a folder that does not exist and an OUT that\n"
    "is INPUT are refused before anything is converted or written.\n";

// `text` as an option's description: the option, then the words wrapped
// under one another, each line at most 76 characters.
std::string option_help(const std::string &option, const QString &text)
{
    constexpr qsizetype width = 76;
    const std::string indent(19, ' ');
    std::string out = "  " + option + std::string(17 - option.size(), ' ');
    qsizetype used = qsizetype(out.size());
    bool first = true;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const std::string w = word.toStdString();
        if (!first && used + 1 + qsizetype(w.size()) > width) {
            out += "\n" + indent;
            used = qsizetype(indent.size());
            first = true;
        }
        if (!first) {
            out += ' ';
            ++used;
        }
        out += w;
        used += qsizetype(w.size());
        first = false;
    }
    return out + "\n";
}

std::string convert_help()
{
    const QString unnamed = export_specs().front().forms.front().cli_name;
    return CONVERT_HELP_START +
           option_help("-o OUT",
                       QStringLiteral("the file to write; its ending, in any letter case, picks "
                                      "the form: %1. Without -o (or with -o -), %2 goes to "
                                      "standard output. OUT is replaced in one step once it is "
                                      "complete; a failed run leaves it as it was.")
                           .arg(output_forms_help(), unnamed)) +
           CONVERT_HELP_END;
}

// Larger inputs are refused rather than read: the points of 256 MiB of text
// already take several times that in memory.
constexpr qint64 MAX_INPUT_BYTES = qint64(256) << 20;

struct Options {
    std::optional<Direction> direction;
    bool standard = false; // PROJ's EPSG transformation instead of the official one
    AxisOrder order = AxisOrder::east_north; // of unlabelled Stereo70 text, in and out
    QString input = QStringLiteral("-");
    QString output; // empty: standard output
};

int usage_error(const QString &message)
{
    report_error(QStringLiteral("convert: ") + message);
    report_error(QStringLiteral("try 'velamira-cli convert --help'"));
    return BadUsage;
}

int input_error(const QString &message)
{
    report_error(QStringLiteral("convert: ") + message);
    return BadUsage;
}

std::optional<Direction> direction_from_name(const QString &name)
{
    if (name == u"stereo70")
        return Direction::wgs2st;
    if (name == u"wgs84")
        return Direction::st2wgs;
    return std::nullopt;
}

// The export OUT asks for; standard output takes TXT.
ExportKind output_kind(const Options &options)
{
    return options.output.isEmpty() ? export_specs().front().kind
                                    : export_kind_for_path(options.output);
}

// The form OUT asks for among its export's.
OutputForm output_form(const Options &options)
{
    return options.output.isEmpty() ? unnamed_output_form()
                                    : output_form_for_path(output_kind(options), options.output);
}

bool is_kml_input(const QString &input)
{
    const QString lower = input.toLower();
    return lower.endsWith(QLatin1String(".kml")) || lower.endsWith(QLatin1String(".kmz"));
}

// The grid the official transformation uses, found as the window finds it.
QString grid_in_use_line()
{
    const std::unique_ptr<TransDatRO> provider =
        official_provider({_resource_dir(), _bundle_dir()}, nullptr);
    if (!provider)
        return QStringLiteral("\nOfficial grid: none found; only --standard can convert.\n");
    return QStringLiteral("\nOfficial grid: %1\n")
        .arg(QDir::toNativeSeparators(provider->grid_path));
}

// Reads the arguments; returns an exit status when the command must end.
std::optional<int> parse_options(const QStringList &args, Options &options)
{
    bool options_done = false;
    bool have_input = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&](const char *option) -> std::optional<QString> {
            if (i + 1 == args.size())
                return std::nullopt;
            Q_UNUSED(option);
            return args[++i];
        };
        if (!options_done && arg == u"--") {
            options_done = true;
        } else if (!options_done && (arg == u"--help" || arg == u"-h")) {
            write_out(convert_help().c_str());
            write_out(grid_in_use_line().toUtf8().constData());
            return Ok;
        } else if (!options_done && arg == u"--standard") {
            options.standard = true;
        } else if (!options_done && (arg == u"--order" || arg.startsWith(u"--order="))) {
            const std::optional<QString> name = arg == u"--order" ? value("--order") : arg.mid(8);
            if (!name)
                return usage_error(QStringLiteral("--order needs a value (est-nord or nord-est)"));
            const std::optional<AxisOrder> order = axis_order_from_name(name->toStdString());
            if (!order)
                return usage_error(
                    QStringLiteral("unknown order '%1' (est-nord or nord-est)").arg(*name));
            options.order = *order;
        } else if (!options_done && (arg == u"--to" || arg.startsWith(u"--to="))) {
            const std::optional<QString> name = arg == u"--to" ? value("--to") : arg.mid(5);
            if (!name)
                return usage_error(QStringLiteral("--to needs a value (stereo70 or wgs84)"));
            options.direction = direction_from_name(*name);
            if (!options.direction)
                return usage_error(
                    QStringLiteral("unknown target '%1' (stereo70 or wgs84)").arg(*name));
        } else if (!options_done &&
                   (arg == u"-o" || arg == u"--output" || arg.startsWith(u"--output="))) {
            const std::optional<QString> path =
                arg.startsWith(u"--output=") ? arg.mid(9) : value("-o");
            if (!path || path->isEmpty())
                return usage_error(QStringLiteral("-o needs a file name"));
            options.output = *path == u"-" ? QString() : *path;
        } else if (!options_done && arg != u"-" && arg.startsWith(u'-')) {
            return usage_error(QStringLiteral("unknown option '%1'").arg(arg));
        } else if (have_input) {
            return usage_error(QStringLiteral("only one input can be given"));
        } else {
            options.input = arg;
            have_input = true;
        }
    }
    if (is_dxf_path(options.input) && !options.direction)
        options.direction = Direction::st2wgs;
    if (is_dxf_path(options.input) && *options.direction != Direction::st2wgs)
        return usage_error(QStringLiteral("a DXF input holds Stereo70 points: use --to wgs84"));
    if (!options.direction)
        return usage_error(QStringLiteral("--to is required (stereo70 or wgs84)"));
    if (is_kml_input(options.input) && *options.direction != Direction::wgs2st)
        return usage_error(QStringLiteral("a KML/KMZ input holds WGS84 points: use --to stereo70"));
    return std::nullopt;
}

// Checks that cost nothing and spare a long conversion that could not be
// saved: an input that is no readable file, an output that would overwrite
// the input or lies in a folder that does not exist.
std::optional<int> check_paths(const Options &options)
{
    if (options.input != u"-") {
        const QFileInfo in(options.input);
        if (!in.exists())
            return input_error(QStringLiteral("input '%1' does not exist").arg(options.input));
        if (in.isDir())
            return input_error(
                QStringLiteral("input '%1' is a folder, not a file").arg(options.input));
        if (in.isFile() && in.size() > MAX_INPUT_BYTES)
            return input_error(QStringLiteral("input '%1' is too large (%2 MiB; at most %3 MiB)")
                                   .arg(options.input)
                                   .arg(in.size() >> 20)
                                   .arg(MAX_INPUT_BYTES >> 20));
    }
    if (options.output.isEmpty())
        return std::nullopt;
    const QFileInfo out(options.output);
    if (out.isDir())
        return input_error(
            QStringLiteral("output '%1' is a folder, not a file").arg(options.output));
    if (!out.absoluteDir().exists())
        return input_error(
            QStringLiteral("the folder of output '%1' does not exist").arg(options.output));
    if (options.input != u"-" && out.exists()) {
        std::error_code ec;
        if (std::filesystem::equivalent(options.input.toStdU16String(),
                                        options.output.toStdU16String(), ec))
            return input_error(QStringLiteral("output '%1' is the input file; choose another name")
                                   .arg(options.output));
    }
    return std::nullopt;
}

// Standard input, read up to the size limit.
std::optional<QByteArray> read_stdin()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        input_error(QStringLiteral("Nu pot citi intrarea standard: %1")
                        .arg(device_error_reason(in, FileAccess::read)));
        return std::nullopt;
    }
    QByteArray bytes;
    for (;;) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty())
            break;
        bytes += block;
        if (bytes.size() > MAX_INPUT_BYTES) {
            input_error(QStringLiteral("standard input is too large (more than %1 MiB)")
                            .arg(MAX_INPUT_BYTES >> 20));
            return std::nullopt;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        input_error(QStringLiteral("Nu pot citi intrarea standard: %1")
                        .arg(device_error_reason(in, FileAccess::read)));
        return std::nullopt;
    }
    return bytes;
}

// The bytes of the input, standard input or a file.
std::optional<QByteArray> read_input_bytes(const QString &input)
{
    if (input == u"-")
        return read_stdin();
    QString error;
    std::optional<QByteArray> bytes = read_import_bytes(input, &error, MAX_INPUT_BYTES);
    if (!bytes)
        input_error(error);
    return bytes;
}

// A text file read on a thread of its own while PROJ prepares its operations,
// which takes about as long. Reading a file changes nothing, so a run that
// ends before asking for the bytes behaves as if it had not begun.
class BackgroundRead {
public:
    explicit BackgroundRead(const QString &path)
        : task_(std::async(std::launch::async, [this, path] {
              return read_import_bytes(path, &error_, MAX_INPUT_BYTES);
          }))
    {
    }

    // The bytes, or nothing once the reason is reported.
    std::optional<QByteArray> take()
    {
        std::optional<QByteArray> bytes = task_.get();
        if (!bytes)
            input_error(error_);
        return bytes;
    }

private:
    QString error_; // before task_: written by the reading thread
    std::future<std::optional<QByteArray>> task_;
};

// A line on standard error that shows how far a long conversion has come:
// only while that is a terminal, and only after the first second.
class Progress {
public:
    Progress() : terminal_(isatty(fileno(stderr)) == 1) { timer_.start(); }
    ~Progress() { clear(); }

    void show(const char *what, qsizetype done, qsizetype total)
    {
        if (!terminal_ || timer_.elapsed() < 1000 || total <= 0)
            return;
        std::fprintf(stderr, "\r%s %3d%%", what, int(done * 100 / total));
        std::fflush(stderr);
        shown_ = true;
    }
    void show(const char *what)
    {
        if (!terminal_ || timer_.elapsed() < 1000)
            return;
        std::fprintf(stderr, "\r%-20s", what);
        std::fflush(stderr);
        shown_ = true;
    }
    void clear()
    {
        if (shown_)
            std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

private:
    bool terminal_;
    bool shown_ = false;
    QElapsedTimer timer_;
};

// How the conversion of the points went. The results are the session's,
// unless they went straight into TXT or CSV lines.
struct Conversion {
    bool streamed = false;        // the results are in `text`, not in the session
    std::vector<QByteArray> text; // streamed: the TXT or CSV lines, in point order
    // The results of a text bound for a drawing or a map, packed: millions of
    // them would not fit in memory as the session holds them.
    std::shared_ptr<const PackedResults> packed;
    std::size_t converted = 0;
    QStringList failures; // "linia N: reason" or "punctul N: reason" lines
    std::size_t points = 0;
    QString skipped; // the lines that held no point, in words; empty when none
};

// Writes the TXT or CSV lines of the results, after the form's header.
bool write_text(const Conversion &conversion, const Session &session, TextForm form,
                QIODevice *device, QString *error)
{
    if (!conversion.streamed)
        return write_results_text(session.results(), session.target_system(), form, device, error,
                                  session.stereo_order());
    if (!write_all(device, text_header(form, session.target_system(), session.stereo_order()),
                   error))
        return false;
    for (const QByteArray &chunk : conversion.text) {
        if (!write_all(device, chunk, error))
            return false;
    }
    return finish_device(device, error);
}

// Writes the results: TXT to standard output, lines already made as they
// are, and everything else through the export the window's commands use.
ExportOutcome write_results(const Conversion &conversion, const Session &session,
                            const Converter &converter, const QString &output)
{
    if (!output.isEmpty() && conversion.packed)
        return export_results(*conversion.packed, ResultsContext::of(session),
                              export_kind_for_path(output), output, converter, kml_icon_host());
    if (!output.isEmpty() && !conversion.streamed)
        return export_results(session, export_kind_for_path(output), output, converter,
                              kml_icon_host());
    ExportOutcome out;
    bool ok = false;
    if (output.isEmpty()) {
        QFile stdout_file;
        ok = stdout_file.open(stdout, QIODevice::WriteOnly);
        if (ok)
            ok = write_text(conversion, session, text_form(unnamed_output_form()), &stdout_file,
                            &out.error);
        else
            out.error = QStringLiteral("Nu pot scrie ieșirea: %1")
                            .arg(device_error_reason(stdout_file, FileAccess::write));
    } else {
        const TextForm form = text_form(output_form_for_path(ExportKind::Text, output));
        ok = write_to_path(
            output,
            [&](QIODevice *device, QString *inner) {
                return write_text(conversion, session, form, device, inner);
            },
            &out.error);
    }
    if (ok)
        out = {ExportOutcome::Written, conversion.converted, {}};
    return out;
}

// Converts the points of a text. Results bound for a TXT or CSV output are
// written as they are converted, on every thread; the others become the
// session's results, for the DXF and KML exports.
std::optional<Conversion> convert_text_input(const QByteArray &bytes, const Options &options,
                                             const Converter &converter, Session &session,
                                             ParallelConverter &pool, Progress &progress)
{
    const Transformation transformation =
        chosen_transformation(converter, session.direction(), session.use_transdat());
    Conversion out;
    PointWriter writer;
    if (output_kind(options) == ExportKind::Text) {
        const TextForm form = text_form(output_form(options));
        const CoordinateSystem &system = transformation.to();
        const AxisOrder order = session.stereo_order();
        writer = [form, &system, order](QByteArray &out, QStringView name, const Point &point,
                                        QStringView desc, const std::optional<Point> &) {
            append_result_text(out, form, system, name, point, desc, order);
        };
        out.streamed = true;
    } else {
        writer = &PackedResults::append;
    }
    TextConversion done = convert_text(
        bytes, transformation, pool, writer,
        [&](qsizetype at, qsizetype total) { progress.show("conversie", at, total); },
        session.stereo_order());
    if (done.has_nul) {
        progress.clear();
        input_error(QStringLiteral("input '%1' is not a text file").arg(options.input));
        return std::nullopt;
    }
    if (done.long_line) {
        progress.clear();
        input_error(long_line_message(QStringLiteral("din fișierul „%1”").arg(options.input),
                                      *done.long_line));
        return std::nullopt;
    }
    if (out.streamed)
        out.text = std::move(done.text);
    else
        out.packed = std::make_shared<const PackedResults>(std::move(done.text));
    out.converted = done.converted;
    out.points = done.points;
    for (const LineFailure &f : done.failures)
        out.failures
            << QStringLiteral("linia %1: %2").arg(f.line).arg(command_line_wording(f.reason));
    out.skipped = skipped_lines_text(done.skipped, done.skipped_lines);
    return out;
}

// The `points` rows just loaded into the session, converted as Convert
// converts the table.
Conversion convert_loaded_points(std::size_t points, const Converter &converter, Session &session,
                                 ParallelConverter &pool)
{
    Conversion out;
    out.points = points;
    out.converted = convert_session(session, converter, pool).converted;
    for (const auto &row : session.rows()) {
        if (row->result_ok())
            continue;
        out.failures << QStringLiteral("punctul %1: %2")
                            .arg(row->index + 1)
                            .arg(command_line_wording(row->failure_reason()));
    }
    return out;
}

void print_report(const QStringList &lines)
{
    std::string report;
    for (const QString &line : lines)
        report += line.toStdString() + '\n';
    std::fwrite(report.data(), 1, report.size(), stderr);
}

QString count_line(std::size_t converted, std::size_t errors)
{
    return QStringLiteral("%1 puncte convertite, %2 erori").arg(converted).arg(errors);
}

// A KML/KMZ project drawn whole into a Stereo70 DXF drawing.
int draw_kml(const KmlFeatures &features, const Session &session, const Converter &converter,
             const QString &output)
{
    QString error;
    if (!export_kml_drawing(features, session, converter, output, &error)) {
        print_report({error, count_line(0, 1)});
        return Failed;
    }
    print_report({QStringLiteral("%1 polilinii, %2 poligoane")
                      .arg(features.lines.size())
                      .arg(features.polygons.size()),
                  count_line(features.points.size(), 0)});
    return Ok;
}

} // namespace

// Large inputs are worked through in batches whose buffers are freed and
// allocated again; glibc would hand each one back to the system and fault its
// pages in anew. Keeping freed memory in the heap spares that.
void keep_freed_memory()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

int run_convert(const QStringList &args)
{
    keep_freed_memory();
    Options options;
    if (const std::optional<int> done = parse_options(args, options))
        return *done;
    if (const std::optional<int> bad = check_paths(options))
        return *bad;

    const bool kml = is_kml_input(options.input);
    std::optional<BackgroundRead> text_file;
    if (!kml && !is_dxf_path(options.input) && options.input != u"-")
        text_file.emplace(options.input);
    const bool official = !options.standard;
    Converter converter;
    // The standard transformation also needs the grid: its data is the area
    // where points are converted.
    const EngineSetup setup = set_up_engine(converter, {_resource_dir(), _bundle_dir()}, true);
    if (!setup.ready)
        return input_error(
            QStringLiteral("PROJ cannot create the transformations: %1").arg(setup.proj_error));
    QString error;
    if (official) {
        for (const QString &note : setup.notes)
            report_error(note);
        if (!converter.provider_ok())
            return input_error(QStringLiteral("no official grid can be used (neither a TransDatRO "
                                              "grid nor %1 beside the program); --standard "
                                              "converts with the standard transformation")
                                   .arg(QLatin1String(SHIPPED_GRID_NAME)));
    }

    Progress progress;
    ParallelConverter pool;
    // What the window would work on: the points' direction, TransDatRO as
    // chosen, and after the conversion its results.
    Session session;
    session.set_direction(*options.direction);
    session.set_use_transdat(official);
    session.set_stereo_order(options.order);
    Conversion conversion;
    if (is_dxf_path(options.input)) {
        const std::optional<DxfDrawing> drawing = read_dxf_file(options.input, &error);
        if (!drawing)
            return input_error(error);
        if (output_kind(options) == ExportKind::Kml)
            return draw_dxf_kml(*drawing,
                                chosen_transformation(converter, Direction::st2wgs, official),
                                options.output);
        conversion =
            convert_loaded_points(load_dxf_points(session, *drawing), converter, session, pool);
    } else if (kml) {
        std::optional<KmlFeatures> features = _parse_kml_file(options.input, &error);
        if (!features)
            return input_error(error);
        if (features->points.empty() && features->lines.empty() && features->polygons.empty()) {
            print_report({QStringLiteral("Nu am găsit puncte, linii sau poligoane în fișier."),
                          count_line(0, 0)});
            return Failed;
        }
        if (output_kind(options) == ExportKind::Dxf)
            return draw_kml(*features, session, converter, options.output);
        conversion =
            convert_loaded_points(load_kml_points(session, *features), converter, session, pool);
    } else {
        progress.show("citire...");
        std::optional<QByteArray> bytes =
            text_file ? text_file->take() : read_input_bytes(options.input);
        if (!bytes)
            return BadUsage;
        std::optional<Conversion> done =
            convert_text_input(*bytes, options, converter, session, pool, progress);
        bytes.reset(); // the text is no longer needed while the results are written
        if (!done)
            return BadUsage;
        conversion = std::move(*done);
    }

    QStringList report = conversion.failures;
    if (!conversion.skipped.isEmpty())
        report << conversion.skipped;
    if (conversion.points == 0)
        report << QStringLiteral("Nu am găsit coordonate în text.");
    bool written = false;
    if (conversion.converted > 0) {
        if (output_kind(options) == ExportKind::Dxf && session.target_system().geographic)
            report_error(QStringLiteral("convert: the DXF drawing holds degrees (WGS84), "
                                        "which CAD seldom needs"));
        progress.show("scriere...");
        const ExportOutcome out = write_results(conversion, session, converter, options.output);
        if (out.status == ExportOutcome::Failed) {
            progress.clear();
            return input_error(out.error);
        }
        // A KML output whose points cannot be turned back to WGS84.
        if (out.status == ExportOutcome::NothingToWrite)
            report << out.error;
        written = out.written();
    }
    progress.clear();
    report << count_line(conversion.converted, conversion.failures.size());
    print_report(report);
    return written && conversion.failures.empty() ? Ok : Failed;
}

} // namespace velamira::cli
