// The commands "point" and "discover".
#include "cli_command.h"
#include "cli_io.h"
#include "json_line.h"

#include "recognition/bulk.h"
#include "recognition/bulk_stream.h"
#include "recognition/latlon.h"
#include "recognition/skipped_lines.h"
#include "recognition/text_decode.h"

#include <string>

namespace velamira::cli {

namespace {

bool is_help(const QString &arg)
{
    return arg == u"--help" || arg == u"-h";
}

// "-46.5, 26.9" is text, "--mode" and "-x" are options.
bool looks_like_option(const QString &arg)
{
    return arg.size() > 1 && arg[0] == u'-' && !(arg[1] >= u'0' && arg[1] <= u'9');
}

int usage_error(const QString &message, const char *command)
{
    report_error(message);
    report_error(QStringLiteral("try 'velamira-cli %1 --help'").arg(QLatin1StringView(command)));
    return BadUsage;
}

void append_item(std::string &out, const BulkItem &item)
{
    out += "{\"name\": ";
    append_json_string(out, item.name);
    out += ", \"a\": ";
    append_json_number(out, item.a);
    out += ", \"b\": ";
    append_json_number(out, item.b);
    out += ", \"z\": ";
    append_json_number(out, item.z);
    out += ", \"desc\": ";
    append_json_string(out, item.desc);
    out += "}\n";
}

// Reads, discovers and writes piece by piece: memory stays bounded whatever
// the input, and the points of every piece are sent on before the next is
// read, so a pipe sees the first points while its input still runs.
int discover_stream(const QString &path, BulkMode mode)
{
    Input in;
    if (!in.open(path))
        return Failed;
    constexpr qint64 PIECE = 1 << 20;
    QByteArray bytes(PIECE, Qt::Uninitialized);
    TextDecoder decoder;
    BulkStream stream(mode);
    QString text;
    std::vector<BulkItem> items;
    std::string out;
    bool skipped = false;
    for (;;) {
        const qint64 got = in.read_some(bytes.data(), PIECE);
        if (got < 0)
            return Failed;
        const bool last = got == 0;
        text.resize(0);
        decoder.decode(QByteArrayView(bytes.constData(), got), last, text);
        items.clear();
        stream.feed(text, items);
        if (last)
            stream.finish(items);
        for (const qint64 line : stream.take_skipped()) {
            report_error(QStringLiteral("line %1 is longer than %2 characters; skipped")
                             .arg(line)
                             .arg(BulkStream::MAX_LINE));
            skipped = true;
        }
        out.clear();
        for (const BulkItem &item : items)
            append_item(out, item);
        if (!write_out(out) || !flush_out())
            return Failed;
        if (last) {
            if (stream.unread() > 0)
                report_error(skipped_lines_text(stream.unread(), stream.unread_lines()));
            return skipped ? Failed : Ok;
        }
    }
}

} // namespace

int run_point(const QStringList &args)
{
    QStringList words;
    bool options_done = false;
    for (const QString &arg : args) {
        if (!options_done && arg == u"--") {
            options_done = true;
        } else if (!options_done && is_help(arg)) {
            write_out("usage: velamira-cli point [TEXT]\n"
                      "Recognises one WGS84 point in TEXT (or standard input) as the\n"
                      "clipboard paste does and prints {\"lat\": ..., \"lon\": ...} or null.\n");
            return Ok;
        } else if (!options_done && looks_like_option(arg)) {
            return usage_error(QStringLiteral("point: unknown option '%1'").arg(arg), "point");
        } else {
            words << arg;
        }
    }
    QString text;
    if (words.isEmpty()) {
        std::optional<QString> in = read_input(QStringLiteral("-"));
        if (!in)
            return Failed;
        text = *in;
    } else {
        text = words.join(u' '); // an unquoted pair arrives as two words
    }

    std::string line;
    if (const std::optional<LatLon> p = parse_latlon(text)) {
        line += "{\"lat\": ";
        append_json_number(line, p->lat);
        line += ", \"lon\": ";
        append_json_number(line, p->lon);
        line += "}\n";
    } else {
        line += "null\n";
    }
    write_out(line);
    return Ok;
}

int run_discover(const QStringList &args)
{
    std::optional<QString> mode_name;
    std::optional<QString> path;
    bool options_done = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!options_done && arg == u"--") {
            options_done = true;
        } else if (!options_done && is_help(arg)) {
            write_out("usage: velamira-cli discover --mode wgs84|stereo [FILE|-]\n"
                      "Discovers the points of FILE (or standard input), one per line, as the\n"
                      "bulk import does, and prints one JSON line per point:\n"
                      "{\"name\": ..., \"a\": ..., \"b\": ..., \"z\": ... or null, \"desc\": ...}\n"
                      "The input is read as it arrives, in UTF-8 or UTF-16 (with or without a\n"
                      "byte-order mark); a line of more than " +
                      std::to_string(BulkStream::MAX_LINE) +
                      " characters (the bulk box's limit) is skipped\nwith a message, and the "
                      "exit status is then 1. The lines that held no point\nare counted on "
                      "standard error.\n");
            return Ok;
        } else if (!options_done && arg == u"--mode") {
            if (i + 1 == args.size())
                return usage_error(
                    QStringLiteral("discover: --mode needs a value (wgs84 or stereo)"), "discover");
            mode_name = args[++i];
        } else if (!options_done && arg.startsWith(u"--mode=")) {
            mode_name = arg.mid(7);
        } else if (!options_done && arg != u"-" && arg.startsWith(u'-')) {
            return usage_error(QStringLiteral("discover: unknown option '%1'").arg(arg),
                               "discover");
        } else if (path) {
            return usage_error(QStringLiteral("discover: only one file can be given"), "discover");
        } else {
            path = arg;
        }
    }
    if (!mode_name)
        return usage_error(QStringLiteral("discover: --mode is required (wgs84 or stereo)"),
                           "discover");
    const std::optional<BulkMode> mode = bulk_mode_from_name(*mode_name);
    if (!mode)
        return usage_error(
            QStringLiteral("discover: unknown mode '%1' (wgs84 or stereo)").arg(*mode_name),
            "discover");

    return discover_stream(path.value_or(QStringLiteral("-")), *mode);
}

} // namespace velamira::cli
