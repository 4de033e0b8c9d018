// The command "convert": a text or KML/KMZ file of points in, the window's
// conversion, the window's TXT, CSV, DXF, KML or KMZ file out.
#include "base/settings.h"
#include "cli_command.h"
#include "cli_io.h"
#include "conversion_output.h"

#include "base/counted.h"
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
#include <cerrno>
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

// The help, around the paragraphs on the output's forms (convert_help()).
const char CONVERT_HELP_START[] =
    "utilizare: velamira-cli convert --to stereo70|wgs84 [--order est-nord|nord-est]\n"
    "                                [--standard] [--csv-excel] [-o OUT] [INPUT|-]\n"
    "\n"
    "Convertește punctele din INPUT (sau de la intrarea standard) ca fereastra:\n"
    "importul le citește, „Convertește” le transformă, iar exportul scrie\n"
    "fișierul, cu aceleași numere și aceiași octeți.\n"
    "\n"
    "  --to stereo70    INPUT are puncte WGS84 (latitudine, longitudine):\n"
    "                   direcția WGS84 → Stereo70\n"
    "  --to wgs84       INPUT are puncte Stereo70 (Est (Y), Nord (X)):\n"
    "                   direcția Stereo70 → WGS84\n"
    "  --standard       convertește cu transformarea standard EPSG (PROJ) în locul\n"
    "                   celei oficiale, ca „Folosește TransDatRO (ANCPI)” debifat\n"
    "  --order est-nord|nord-est\n"
    "                   ordinea numerelor Stereo70 fără etichete, la citire și la\n"
    "                   scriere (TXT, CSV): est-nord, implicit, înseamnă Est (Y),\n"
    "                   apoi Nord (X); nord-est înseamnă X (Nord) întâi, ca în\n"
    "                   inventarele de coordonate. WGS84 are mereu latitudinea\n"
    "                   întâi.\n";

const char CONVERT_HELP_END[] =
    "\n"
    "Un INPUT terminat în .kml sau .kmz (cu litere mari sau mici) se citește ca la\n"
    "importul KML: punctele lui, cu numele placemark-urilor; cu un OUT .dxf, tot\n"
    "proiectul, puncte, linii și poligoane, desenat ca în exportul „KML → DXF”.\n"
    "KML are puncte WGS84, deci cere --to stereo70. Orice alt INPUT, și intrarea\n"
    "standard, este text cu câte un punct pe linie, descoperit ca la importul din\n"
    "fereastră: linii WGS84 pentru --to stereo70, linii Stereo70 pentru --to wgs84.\n"
    "\n"
    "Un INPUT terminat în .dxf este un plan Stereo70 (implică --to wgs84). Cu un\n"
    "OUT .kml sau .kmz, tot desenul ajunge în Google Earth: câte un folder pe\n"
    "strat, cu puncte, linii, poligoane și texte; un desen ale cărui numere nu\n"
    "sunt metri Stereo70 este refuzat, iar entitățile din afara grilei oficiale\n"
    "sunt lăsate deoparte și numărate pe straturi (cod de ieșire 1). Cu alt OUT,\n"
    "punctele lui (referințe de bloc și POINT) se convertesc ca în tabel.\n"
    "\n"
    "Implicit se folosește transformarea oficială (TransDatRO 4.08 a ANCPI), ca\n"
    "în fereastră cu „Folosește TransDatRO (ANCPI)” bifat: grila TransDatRO de\n"
    "lângă program, când există și este validă, altfel grila națională RomGEO\n"
    "livrată cu el (grila folosită e numită mai jos). Punctele WGS84 sunt luate\n"
    "ca ETRS89, ca în TransDatRO. Un punct din afara grilei oficiale eșuează pe\n"
    "linia lui. Transformarea standard este EPSG:4326 <-> EPSG:3844 din PROJ (la\n"
    "0,1–1,5 m de cea oficială); nici ea nu convertește punctele unde grila\n"
    "oficială nu are date (în afara României).\n"
    "\n"
    "Cotele (Z) NU se transformă: se copiază neschimbate, în ambele sensuri. O\n"
    "cotă necunoscută rămâne goală în fișierul scris; o cotă care nu este un\n"
    "număr face punctul să eșueze, ca în fereastră.\n"
    "\n"
    "Punctele fără nume primesc numărul lor de ordine (1, 2, ...). Numerele se\n"
    "păstrează ca în fereastră: intrarea așa cum a fost citită, ieșirea rotunjită\n"
    "ca la export.\n"
    "\n"
    "La ieșirea de erori se scrie câte o linie pentru fiecare punct care a eșuat,\n"
    "„linia N: motiv” („punctul N: motiv” pentru KML și DXF), liniile fără punct\n"
    "și, la sfârșit, „N puncte convertite, M erori” („1 punct convertit,\n"
    "1 eroare”). Cât timp aceasta este un terminal, o conversie care durează mai\n"
    "mult de o secundă își arată acolo și progresul.\n"
    "\n"
    "Cod de ieșire: 0 când toate punctele s-au convertit, 1 când unele au eșuat\n"
    "sau intrarea nu are niciun punct, 2 la o utilizare greșită, o intrare care\n"
    "nu se poate citi sau o ieșire care nu se poate scrie. Un INPUT care lipsește,\n"
    "un folder, un fișier binar, o intrare de peste 256 MiB, un OUT într-un folder\n"
    "care nu există și un OUT care este chiar INPUT sunt refuzate înainte de a\n"
    "converti sau scrie ceva.\n";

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
        // Counted in characters: ă takes two bytes but one column.
        if (!first && used + 1 + word.size() > width) {
            out += "\n" + indent;
            used = qsizetype(indent.size());
            first = true;
        }
        if (!first) {
            out += ' ';
            ++used;
        }
        out += w;
        used += word.size();
        first = false;
    }
    return out + "\n";
}

// The help's name of a form, as the table gives it.
QString cli_name_of(OutputForm form)
{
    for (const ExportSpec &spec : export_specs()) {
        for (const FormEnding &f : spec.forms) {
            if (f.form == form)
                return f.cli_name;
        }
    }
    return {};
}

std::string convert_help()
{
    const QString unnamed = export_specs().front().forms.front().cli_name;
    std::string help = CONVERT_HELP_START;
    for (const FormEnding *f : option_forms())
        help += option_help(f->cli_option.toStdString(),
                            QStringLiteral("scrie %1 în loc de %2: un OUT %3 sau ieșirea standard")
                                .arg(f->cli_name,
                                     cli_name_of(output_form_for_path(ExportKind::Text, f->ending)),
                                     f->ending));
    help += option_help("-o OUT",
                        QStringLiteral("fișierul de scris; terminația lui, cu litere mari sau "
                                       "mici, alege forma: %1. Fără -o (sau cu -o -), %2 merge "
                                       "la ieșirea standard. OUT este înlocuit dintr-o dată, când "
                                       "este complet; o rulare eșuată îl lasă cum era.")
                            .arg(output_forms_help(), unnamed));
    return help + CONVERT_HELP_END;
}

// Larger inputs are refused rather than read: the points of 256 MiB of text
// already take several times that in memory.
constexpr qint64 MAX_INPUT_BYTES = qint64(256) << 20;

struct Options {
    std::optional<Direction> direction;
    bool standard = false; // PROJ's EPSG transformation instead of the official one
    AxisOrder order = AxisOrder::east_north; // of unlabelled Stereo70 text, in and out
    QString input = QStringLiteral("-");
    QString output;                          // empty: standard output
    const FormEnding *chosen_form = nullptr; // by an option such as --csv-excel
};

int usage_error(const QString &message)
{
    report_error(QStringLiteral("convert: ") + message);
    report_error(QStringLiteral("vezi „velamira-cli convert --help”"));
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
    if (options.chosen_form)
        return export_kind_for_path(options.chosen_form->ending);
    return options.output.isEmpty() ? export_specs().front().kind
                                    : export_kind_for_path(options.output);
}

// The form an option or OUT asks for among its export's.
OutputForm output_form(const Options &options)
{
    if (options.chosen_form)
        return options.chosen_form->form;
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
        return QStringLiteral("\nGrila oficială: nu am găsit-o; doar --standard poate converti.\n");
    return QStringLiteral("\nGrila oficială: %1\n")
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
                return usage_error(
                    QStringLiteral("--order cere o valoare (est-nord sau nord-est)"));
            const std::optional<AxisOrder> order = axis_order_from_name(name->toStdString());
            if (!order)
                return usage_error(
                    QStringLiteral("ordine necunoscută „%1” (est-nord sau nord-est)").arg(*name));
            options.order = *order;
        } else if (!options_done && (arg == u"--to" || arg.startsWith(u"--to="))) {
            const std::optional<QString> name = arg == u"--to" ? value("--to") : arg.mid(5);
            if (!name)
                return usage_error(QStringLiteral("--to cere o valoare (stereo70 sau wgs84)"));
            options.direction = direction_from_name(*name);
            if (!options.direction)
                return usage_error(
                    QStringLiteral("direcție necunoscută „%1” (stereo70 sau wgs84)").arg(*name));
        } else if (!options_done &&
                   (arg == u"-o" || arg == u"--output" || arg.startsWith(u"--output="))) {
            const std::optional<QString> path =
                arg.startsWith(u"--output=") ? arg.mid(9) : value("-o");
            if (!path || path->isEmpty())
                return usage_error(QStringLiteral("-o cere numele unui fișier"));
            options.output = *path == u"-" ? QString() : *path;
        } else if (const FormEnding *f = options_done ? nullptr : form_for_option(arg)) {
            options.chosen_form = f;
        } else if (!options_done && arg != u"-" && arg.startsWith(u'-')) {
            return usage_error(QStringLiteral("opțiune necunoscută „%1”").arg(arg));
        } else if (have_input) {
            return usage_error(QStringLiteral("se poate da un singur INPUT"));
        } else {
            options.input = arg;
            have_input = true;
        }
    }
    // The option chooses between forms of one ending: OUT must have it.
    if (const FormEnding *f = options.chosen_form;
        f && !options.output.isEmpty() && !options.output.toLower().endsWith(f->ending))
        return usage_error(QStringLiteral("%1 scrie %2: OUT trebuie să se termine în %3 (sau "
                                          "să lipsească, pentru ieșirea standard)")
                               .arg(f->cli_option, f->filter, f->ending));
    if (is_dxf_path(options.input) && !options.direction)
        options.direction = Direction::st2wgs;
    if (is_dxf_path(options.input) && *options.direction != Direction::st2wgs)
        return usage_error(
            QStringLiteral("un INPUT .dxf are puncte Stereo70: folosește --to wgs84"));
    if (!options.direction)
        return usage_error(
            QStringLiteral("lipsește --to, direcția conversiei (stereo70 sau wgs84)"));
    if (is_kml_input(options.input) && *options.direction != Direction::wgs2st)
        return usage_error(
            QStringLiteral("un INPUT KML/KMZ are puncte WGS84: folosește --to stereo70"));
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
            return input_error(
                QStringLiteral("Nu pot citi fișierul „%1”: %2")
                    .arg(options.input, romanian_error_reason(ENOENT, FileAccess::read)));
        if (in.isDir())
            return input_error(
                QStringLiteral("Nu pot citi „%1”: %2")
                    .arg(options.input, romanian_error_reason(EISDIR, FileAccess::read)));
        if (in.isFile() && in.size() > MAX_INPUT_BYTES)
            return input_error(too_large_message(QStringLiteral("Fișierul „%1”").arg(options.input),
                                                 MAX_INPUT_BYTES));
    }
    if (options.output.isEmpty())
        return std::nullopt;
    const QFileInfo out(options.output);
    if (out.isDir())
        return input_error(
            QStringLiteral("Nu pot scrie în „%1”: %2")
                .arg(options.output, romanian_error_reason(EISDIR, FileAccess::write)));
    if (!out.absoluteDir().exists())
        return input_error(
            QStringLiteral("Nu pot scrie „%1”: %2")
                .arg(options.output, romanian_error_reason(ENOENT, FileAccess::write)));
    if (options.input != u"-" && out.exists()) {
        std::error_code ec;
        if (std::filesystem::equivalent(options.input.toStdU16String(),
                                        options.output.toStdU16String(), ec))
            return input_error(
                QStringLiteral("OUT „%1” este chiar fișierul de intrare; alege alt nume")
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
            input_error(too_large_message(QStringLiteral("Intrarea standard"), MAX_INPUT_BYTES));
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
// unless they went straight into TXT or CSV lines or were packed.
struct Conversion {
    // A TXT or CSV output written as the points were converted.
    std::optional<ExportOutcome> written;
    // The results of a text bound for a drawing or a map, packed: millions of
    // them would not fit in memory as the session holds them.
    std::shared_ptr<const PackedResults> packed;
    std::size_t converted = 0;
    // "linia N: reason" or "punctul N: reason" lines
    std::unique_ptr<FailureLines> failures = std::make_unique<FailureLines>();
    std::size_t points = 0;
    QString skipped; // the lines that held no point, in words; empty when none
};

// Writes the results through the export the window's commands use.
ExportOutcome write_results(const Conversion &conversion, const Session &session,
                            const Converter &converter, const Options &options)
{
    if (conversion.written)
        return *conversion.written;
    const QString &output = options.output;
    if (conversion.packed)
        return export_results(*conversion.packed, ResultsContext::of(session), output_kind(options),
                              output_form(options), output, converter, kml_icon_host());
    if (output.isEmpty()) {
        // Standard output takes TXT.
        ExportOutcome out;
        QFile stdout_file;
        bool ok = stdout_file.open(stdout, QIODevice::WriteOnly);
        if (ok)
            ok = write_results_text(session.results(), session.target_system(),
                                    text_form(output_form(options)), &stdout_file, &out.error,
                                    session.stereo_order());
        else
            out.error = QStringLiteral("Nu pot scrie ieșirea: %1")
                            .arg(device_error_reason(stdout_file, FileAccess::write));
        if (ok)
            out = {ExportOutcome::Written, conversion.converted, {}};
        return out;
    }
    return export_results(session, output_kind(options), output_form(options), output, converter,
                          kml_icon_host());
}

// The reason a text is refused before anything is written, reported; true
// when it is.
bool refused_text(const TextConversion &done, const Options &options, Progress &progress)
{
    if (done.has_nul) {
        progress.clear();
        input_error(options.input == u"-"
                        ? QStringLiteral("Intrarea standard nu este text.")
                        : QStringLiteral("„%1” nu este un fișier text.").arg(options.input));
        return true;
    }
    if (done.long_line) {
        progress.clear();
        input_error(long_line_message(options.input == u"-"
                                          ? QStringLiteral("de la intrarea standard")
                                          : QStringLiteral("din fișierul „%1”").arg(options.input),
                                      *done.long_line));
        return true;
    }
    return false;
}

// What the conversion of a text gave beside the results.
void set_outcome(Conversion &out, const TextConversion &done)
{
    out.converted = done.converted;
    out.points = done.points;
    out.skipped =
        skipped_lines_text(done.skipped, done.skipped_lines, done.ambiguous, done.ambiguous_lines);
}

// The progress of a conversion of `bytes`.
std::function<void(qsizetype, qsizetype)> conversion_progress(Progress &progress)
{
    return [&progress](qsizetype at, qsizetype total) { progress.show("conversie", at, total); };
}

// Converts the points of a text into the lines of a TXT or CSV output:
// written into the file that replaces OUT once complete as they are made,
// else (standard output, a pipe or a device at OUT) once the conversion has
// ended well. Nothing is written when the text is refused or no point
// converts.
std::optional<Conversion> convert_text_to_lines(const QByteArray &bytes, const Options &options,
                                                const Transformation &transformation,
                                                const Session &session, ParallelConverter &pool,
                                                Progress &progress)
{
    const TextForm form = text_form(output_form(options));
    const CoordinateSystem &system = transformation.to();
    const AxisOrder order = session.stereo_order();
    Conversion out;
    std::optional<TextConversion> done;
    // Converts into `lines`; false when nothing is to be written.
    auto convert_into = [&](LineOutput &lines, QString *error) {
        ConversionSink sink;
        sink.write = [form, &system, order](QByteArray &text, QStringView name, const Point &point,
                                            QStringView desc, const std::optional<Point> &) {
            append_result_text(text, form, system, name, point, desc, order);
        };
        sink.text = [&lines](QByteArray &&text) { return lines.write(std::move(text)); };
        sink.failures = [&out](std::vector<LineFailure> &&failures) {
            out.failures->add(failures);
        };
        sink.restart = [&] {
            lines.restart();
            out.failures->clear();
        };
        done =
            convert_text(bytes, transformation, pool, conversion_progress(progress), order, &sink);
        if (done->has_nul || done->long_line)
            return false;
        if (!lines.error().isEmpty())
            return fail(error, lines.error());
        return done->converted > 0;
    };
    ExportOutcome written;
    bool ok = false;
    const QByteArray header = text_header(form, system, order);
    if (!options.output.isEmpty() && written_through_temporary(options.output)) {
        ok = write_to_path(
            options.output,
            [&](QIODevice *file, QString *inner) {
                LineOutput lines(header, file);
                return convert_into(lines, inner) &&
                       (lines.finish(file) || fail(inner, lines.error()));
            },
            &written.error);
        if (!done) { // OUT could not be made
            input_error(written.error);
            return std::nullopt;
        }
    } else {
        LineOutput lines(header);
        if (convert_into(lines, &written.error)) {
            auto finish = [&lines](QIODevice *device, QString *inner) {
                return lines.finish(device) || fail(inner, lines.error());
            };
            if (!options.output.isEmpty()) {
                ok = write_to_path(options.output, finish, &written.error);
            } else {
                QFile stdout_file;
                if (stdout_file.open(stdout, QIODevice::WriteOnly))
                    ok = finish(&stdout_file, &written.error);
                else
                    written.error = QStringLiteral("Nu pot scrie ieșirea: %1")
                                        .arg(device_error_reason(stdout_file, FileAccess::write));
            }
        }
    }
    if (refused_text(*done, options, progress))
        return std::nullopt;
    set_outcome(out, *done);
    if (ok)
        written = {ExportOutcome::Written, done->converted, {}};
    if (done->converted > 0)
        out.written = written;
    return out;
}

// Converts the points of a text into packed results, for the DXF and KML
// exports.
std::optional<Conversion> convert_text_to_results(const QByteArray &bytes, const Options &options,
                                                  const Transformation &transformation,
                                                  const Session &session, ParallelConverter &pool,
                                                  Progress &progress)
{
    Conversion out;
    auto packed = std::make_shared<PackedResults>();
    ConversionSink sink;
    if (output_kind(options) == ExportKind::Dxf)
        // A drawing takes the results alone.
        sink.write = [](QByteArray &chunk, QStringView name, const Point &point, QStringView desc,
                        const std::optional<Point> &) {
            PackedResults::append(chunk, name, point, desc, std::nullopt);
        };
    else
        sink.write = &PackedResults::append;
    sink.text = [&packed](QByteArray &&chunk) {
        packed->add(std::move(chunk));
        return true;
    };
    sink.failures = [&out](std::vector<LineFailure> &&failures) { out.failures->add(failures); };
    sink.restart = [&] {
        packed = std::make_shared<PackedResults>();
        out.failures->clear();
    };
    const TextConversion done = convert_text(
        bytes, transformation, pool, conversion_progress(progress), session.stereo_order(), &sink);
    if (refused_text(done, options, progress))
        return std::nullopt;
    set_outcome(out, done);
    out.packed = std::move(packed);
    return out;
}

// The points of a text converted: written as TXT or CSV lines as they are
// made, or packed for the other exports.
std::optional<Conversion> convert_text_input(const QByteArray &bytes, const Options &options,
                                             const Converter &converter, const Session &session,
                                             ParallelConverter &pool, Progress &progress)
{
    const Transformation transformation =
        chosen_transformation(converter, session.direction(), session.use_transdat());
    if (output_kind(options) == ExportKind::Text)
        return convert_text_to_lines(bytes, options, transformation, session, pool, progress);
    return convert_text_to_results(bytes, options, transformation, session, pool, progress);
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
        out.failures->add(QStringLiteral("punctul %1: %2")
                              .arg(row->index + 1)
                              .arg(command_line_wording(row->failure_reason())));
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

// "1 punct convertit, 1 eroare", "20 de puncte convertite, 0 erori".
QString count_line(std::size_t converted, std::size_t errors)
{
    return counted(std::int64_t(converted), QStringLiteral("punct convertit"),
                   QStringLiteral("puncte convertite")) +
           QStringLiteral(", ") +
           counted(std::int64_t(errors), QStringLiteral("eroare"), QStringLiteral("erori"));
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
    print_report({counted(std::int64_t(features.lines.size()), QStringLiteral("polilinie"),
                          QStringLiteral("polilinii")) +
                      QStringLiteral(", ") +
                      counted(std::int64_t(features.polygons.size()), QStringLiteral("poligon"),
                              QStringLiteral("poligoane")),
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
            QStringLiteral("PROJ nu poate crea transformările: %1").arg(setup.proj_error));
    QString error;
    if (official) {
        for (const QString &note : setup.notes)
            report_error(note);
        if (!converter.provider_ok())
            return input_error(QStringLiteral("nu se poate folosi nicio grilă oficială (nici o "
                                              "grilă TransDatRO, nici %1 lângă program); "
                                              "--standard convertește cu transformarea standard")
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
        conversion = convert_loaded_points(load_dxf_points(session, *drawing).added, converter,
                                           session, pool);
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
        conversion = convert_loaded_points(load_kml_points(session, *features).added, converter,
                                           session, pool);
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

    QStringList report;
    if (!conversion.skipped.isEmpty())
        report << conversion.skipped;
    if (conversion.points == 0)
        report << QStringLiteral("Nu am găsit coordonate în text.");
    bool written = false;
    if (conversion.converted > 0) {
        if (output_kind(options) == ExportKind::Dxf && session.target_system().geographic)
            report_error(QStringLiteral("convert: desenul DXF are coordonate geografice (grade "
                                        "WGS84); un DXF cu grade nu e util în CAD"));
        progress.show("scriere...");
        const ExportOutcome out = write_results(conversion, session, converter, options);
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
    report << count_line(conversion.converted, conversion.failures->count());
    conversion.failures->print();
    print_report(report);
    return written && conversion.failures->count() == 0 ? Ok : Failed;
}

} // namespace velamira::cli
