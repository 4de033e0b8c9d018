// The commands "point" and "discover".
#include "cli_command.h"
#include "cli_io.h"
#include "json_line.h"

#include "base/counted.h"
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
    // The size test comes first so that arg[1] exists, which makes a lone "-" text. "-4" is text
    // by its digit, while "-.5" counts as an option and needs "--" before it.
    return arg.size() > 1 && arg[0] == u'-' && !(arg[1] >= u'0' && arg[1] <= u'9');
}

int usage_error(const QString &message, const char *command)
{
    report_error(message);
    report_error(QStringLiteral("vezi „velamira-cli %1 --help”").arg(QLatin1StringView(command)));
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
    // Decoder and stream outlive the rounds of the loop because a piece can end inside a character
    // or a line: the two bytes of a UTF-8 "ț" may fall on both sides of the cut at 1,048,576
    // bytes.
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
        // Zero bytes mean the end; a short read is just another piece. The last round still runs
        // the whole body, with no bytes, so that the decoder learns of the end and finish() can
        // add its items.
        const bool last = got == 0;
        // resize(0) drops the characters but keeps the memory for the next piece, where clear()
        // would free it.
        text.resize(0);
        decoder.decode(QByteArrayView(bytes.constData(), got), last, text);
        items.clear();
        stream.feed(text, items);
        if (last)
            stream.finish(items);
        // Asked after finish() so that a line found too long at the very end is reported too. Such
        // a line does not stop the reading, it only turns the final status into Failed.
        for (const qint64 line : stream.take_skipped()) {
            report_error(QStringLiteral("linia %1 are peste %2; am sărit-o")
                             .arg(line)
                             .arg(counted(BulkStream::MAX_LINE, QStringLiteral("caracter"),
                                          QStringLiteral("caractere"))));
            skipped = true;
        }
        out.clear();
        for (const BulkItem &item : items)
            append_item(out, item);
        // A failed write ends the loop here, before more input is read for output that cannot
        // arrive.
        if (!write_out(out) || !flush_out())
            return Failed;
        if (last) {
            // This count is given once, at the end, and leaves the status alone, unlike the lines
            // that were too long.
            if (stream.unread() > 0)
                report_error(skipped_lines_text(stream.unread(), stream.unread_lines()));
            return skipped ? Failed : Ok;
        }
    }
}

} // namespace

// Finding no point is an answer, not an error: it prints null and returns Ok, so a script must
// look at the output. Arguments are judged in order, so an unknown option before --help gives a
// usage error.
int run_point(const QStringList &args)
{
    QStringList words;
    bool options_done = false;
    for (const QString &arg : args) {
        if (!options_done && arg == u"--") {
            options_done = true;
        } else if (!options_done && is_help(arg)) {
            write_out("utilizare: velamira-cli point [TEXT]\n"
                      "Recunoaște un punct WGS84 în TEXT (sau la intrarea standard) ca\n"
                      "„Adaugă din Google Maps” și scrie {\"lat\": ..., \"lon\": ...} sau null.\n");
            return Ok;
        } else if (!options_done && looks_like_option(arg)) {
            return usage_error(QStringLiteral("point: opțiune necunoscută „%1”").arg(arg), "point");
        } else {
            words << arg;
        }
    }
    QString text;
    // Also true when "--" is the sole argument. A lone "-" is a word here, not a name for standard
    // input, and is parsed as text.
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

// Goes through the arguments before opening anything, so a usage error leaves the input unread and
// --mode may follow the file name.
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
            write_out(
                "utilizare: velamira-cli discover --mode wgs84|stereo [FILE|-]\n"
                "Descoperă punctele din FILE (sau de la intrarea standard), câte unul pe\n"
                "linie, ca „Descoperă și adaugă pe rânduri”, și scrie câte o linie JSON\n"
                "pentru fiecare punct:\n"
                "{\"name\": ..., \"a\": ..., \"b\": ..., \"z\": ... sau null, \"desc\": ...}\n"
                "Intrarea se citește pe măsură ce sosește, în UTF-8 sau UTF-16 (cu sau\n"
                "fără marcaj de ordine a octeților); o linie de peste " +
                std::to_string(BulkStream::MAX_LINE) +
                " de caractere\n(ca în fereastră) este sărită cu un mesaj, iar "
                "codul de ieșire\neste atunci 1. Liniile fără punct sunt numărate la "
                "ieșirea de erori.\n");
            return Ok;
        } else if (!options_done && arg == u"--mode") {
            // Keeps args[++i] inside the list. The next argument is the value whatever it looks
            // like, so "--mode --help" shows no help; a repeated --mode replaces the earlier one.
            if (i + 1 == args.size())
                return usage_error(
                    QStringLiteral("discover: --mode cere o valoare (wgs84 sau stereo)"),
                    "discover");
            mode_name = args[++i];
        } else if (!options_done && arg.startsWith(u"--mode=")) {
            // Skips the 7 characters of "--mode=". With nothing after them the name is empty but
            // present, so it is checked as a mode name instead of being reported as missing.
            mode_name = arg.mid(7);
        } else if (!options_done && arg != u"-" && arg.startsWith(u'-')) {
            // Stricter than looks_like_option: a file named "-5.txt" is refused unless "--" comes
            // before it, while "-" passes as a path.
            return usage_error(QStringLiteral("discover: opțiune necunoscută „%1”").arg(arg),
                               "discover");
        } else if (path) {
            return usage_error(QStringLiteral("discover: se poate da un singur fișier"),
                               "discover");
        } else {
            path = arg;
        }
    }
    if (!mode_name)
        return usage_error(QStringLiteral("discover: lipsește --mode (wgs84 sau stereo)"),
                           "discover");
    const std::optional<BulkMode> mode = bulk_mode_from_name(*mode_name);
    if (!mode)
        return usage_error(
            QStringLiteral("discover: mod necunoscut „%1” (wgs84 sau stereo)").arg(*mode_name),
            "discover");

    return discover_stream(path.value_or(QStringLiteral("-")), *mode);
}

} // namespace velamira::cli
