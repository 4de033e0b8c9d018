// velamira-cli: the window's reading, conversion and exports without the window.
//   velamira-cli point [TEXT]
//   velamira-cli discover --mode wgs84|stereo [FILE|-]
//   velamira-cli kml FILE
//   velamira-cli convert --to stereo70|wgs84 [-o OUT] [INPUT|-]
#include "cli_command.h"
#include "cli_io.h"

#include "base/program_arguments.h"
#include "base/version.h"
#include "recognition/text_decode.h"

#include <QObject>
#include <QStringList>
#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using velamira::cli::Command;

const Command COMMANDS[] = {
    {"point", "recunoaște un punct WGS84 într-un text sau într-un link de hartă", "point [TEXT]",
     velamira::cli::run_point},
    {"discover", "arată punctele unui fișier text, câte unul pe linie, ca JSON",
     "discover --mode wgs84|stereo [FILE|-]", velamira::cli::run_discover},
    {"kml", "arată ca JSON punctele, poliliniile și poligoanele unui fișier KML/KMZ", "kml FILE",
     velamira::cli::run_kml},
    {"convert",
     "convertește punctele unui fișier text, KML/KMZ sau DXF (plan Stereo70) și\n"
     "      scrie TXT, CSV, CSV pentru Excel (--csv-excel), DXF, KML sau KMZ;\n"
     "      un plan DXF trece întreg în KML/KMZ (Google Earth)",
     "convert --to stereo70|wgs84 [--csv-excel] [-o OUT] [INPUT|-]", velamira::cli::run_convert},
};

std::string help_text()
{
    std::string text = "utilizare: velamira-cli COMANDĂ [ARGUMENTE]\n\n"
                       "Convertor de coordonate WGS84 ↔ Stereo70 (EPSG:3844), ca fereastra\n"
                       "VelaMira, cu transformarea oficială TransDatRO 4.08 (ANCPI).\n"
                       "\ncomenzi:\n";
    for (const Command &c : COMMANDS) {
        text += "  ";
        text += c.usage;
        text += "\n      ";
        text += c.summary;
        text += '\n';
    }
    text += "\n„velamira-cli COMANDĂ --help” descrie o comandă; „velamira-cli --version”\n"
            "arată versiunea.\n";
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    // The command line runs without a Qt application. The first QObject it
    // makes (a QFile) gives the main thread Qt's per-thread data, which only
    // thread-local storage then points to, and which is never freed: the
    // leak checker of the sanitizer builds sees it lost at exit, or not,
    // depending on timing. One QObject held for the program's life keeps
    // that data in reach.
    static const QObject *const main_thread_anchor = new QObject;
    Q_UNUSED(main_thread_anchor);
#if defined(_WIN32)
    // Bytes in and out as they are: no CR added before each LF on the way
    // out, none taken away on the way in.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // Arguments are read as UTF-8; bytes that are not UTF-8, those of a lone
    // surrogate included, become U+FFFD instead of failing.
    QStringList args = velamira::program_arguments(
        argc, argv, [](const char *arg) { return velamira::decode_utf8(arg); });

    if (args.isEmpty()) {
        std::fputs(help_text().c_str(), stderr);
        return velamira::cli::BadUsage;
    }
    const QString name = args.takeFirst();
    if (name == u"--help" || name == u"-h" || name == u"help") {
        velamira::cli::write_out(help_text());
        return velamira::cli::flush_out() ? velamira::cli::Ok : velamira::cli::Failed;
    }
    if (name == u"--version") {
        velamira::cli::write_out(std::string("velamira-cli ") + velamira::APP_VERSION + '\n');
        return velamira::cli::flush_out() ? velamira::cli::Ok : velamira::cli::Failed;
    }
    for (const Command &c : COMMANDS) {
        if (name == QLatin1StringView(c.name)) {
            const int status = c.run(args);
            // Output that never arrived is a failure, whatever the command found.
            return velamira::cli::flush_out() ? status : velamira::cli::Failed;
        }
    }
    velamira::cli::report_error(
        QStringLiteral("comandă necunoscută „%1”; vezi „velamira-cli --help”").arg(name));
    return velamira::cli::BadUsage;
}
