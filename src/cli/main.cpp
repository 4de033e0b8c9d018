// velamira-cli: coordinate recognition without the window.
//   velamira-cli point [TEXT]
//   velamira-cli discover --mode wgs84|stereo [FILE|-]
//   velamira-cli kml FILE
//   velamira-cli convert --to stereo70|wgs84 [-o OUT] [INPUT|-]
#include "cli_command.h"
#include "cli_io.h"

#include "base/program_arguments.h"
#include "base/version.h"
#include "recognition/text_decode.h"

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
    {"point", "recognise one WGS84 point in text or a map link", "point [TEXT]",
     velamira::cli::run_point},
    {"discover", "list the points of a text file, one per line",
     "discover --mode wgs84|stereo [FILE|-]", velamira::cli::run_discover},
    {"kml", "print the points, polylines and polygons of a KML/KMZ file as JSON", "kml FILE",
     velamira::cli::run_kml},
    {"convert", "convert the points of a text file and write TXT, CSV or DXF",
     "convert --to stereo70|wgs84 [-o OUT] [INPUT|-]", velamira::cli::run_convert},
};

std::string help_text()
{
    std::string text = "usage: velamira-cli COMMAND [ARGS]\n\ncommands:\n";
    for (const Command &c : COMMANDS) {
        text += "  ";
        text += c.usage;
        text += "\n      ";
        text += c.summary;
        text += '\n';
    }
    text += "\n'velamira-cli COMMAND --help' describes one command.\n";
    return text;
}

} // namespace

int main(int argc, char **argv)
{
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
        QStringLiteral("unknown command '%1'; try 'velamira-cli --help'").arg(name));
    return velamira::cli::BadUsage;
}
