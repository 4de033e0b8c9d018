// The command "kml": the features a KML/KMZ import reads, as one JSON document.
#include "cli_command.h"
#include "cli_io.h"
#include "json_line.h"

#include "formats/kml_reader.h"

#include <string>

namespace velamira::cli {

namespace {

constexpr const char *KML_HELP =
    "utilizare: velamira-cli kml FILE\n"
    "Citește punctele, poliliniile și poligoanele unui fișier KML sau KMZ (KMZ\n"
    "când numele se termină în .kmz) ca „Adaugă din KML/KMZ” și le scrie ca un\n"
    "document JSON:\n"
    "{\"points\":[{\"name\":...,\"coord\":[lon,lat,z]}...],\n"
    " \"lines\":[{\"name\":...,\"coords\":[[lon,lat,z]...]}...],\n"
    " \"polygons\":[{\"name\":...,\"coords\":[[lon,lat,z]...]}...]}\n"
    "Un fișier care nu se poate citi dă codul de ieșire 1.\n";

// The order is longitude, latitude, z. A NaN becomes null, so the array keeps its three elements
// and later values do not shift.
void append_position(std::string &out, const KmlPosition &p)
{
    out += '[';
    append_json_number(out, p.lon);
    out += ',';
    append_json_number(out, p.lat);
    out += ',';
    append_json_number(out, p.z);
    out += ']';
}

// Hands the text to standard output whenever a megabyte has gathered.
void flush_if_large(std::string &out)
{
    // The test is strict: 1048576 bytes stay in the buffer, one more sends them out.
    if (out.size() > (1 << 20)) {
        write_out(out);
        out.clear();
    }
}

// The text starts with a comma, so another member must already stand in the document; run_kml
// writes "points" first. The key is written unescaped and must not contain quotes, backslashes or
// control characters.
void append_paths(std::string &out, const char *key, const std::vector<KmlPath> &paths)
{
    out += ",\"";
    out += key;
    out += "\":[";
    for (size_t i = 0; i < paths.size(); ++i) {
        // The separator depends on the index, not on whether out is empty, because a flush can
        // empty it in the middle of the document.
        out += i ? ",\n{\"name\":" : "\n{\"name\":";
        append_json_string(out, paths[i].name);
        out += ",\"coords\":[";
        for (size_t k = 0; k < paths[i].positions.size(); ++k) {
            if (k)
                out += ',';
            append_position(out, paths[i].positions[k]);
            // Checked after each position, so that a single long path cannot grow the buffer far
            // past the limit.
            flush_if_large(out);
        }
        out += "]}";
    }
    out += ']';
}

} // namespace

int run_kml(const QStringList &args)
{
    std::optional<QString> path;
    bool options_done = false;
    for (const QString &arg : args) {
        // After "--" an argument may start with a dash: "kml -- -a.kml" reads the file -a.kml.
        if (!options_done && arg == u"--") {
            options_done = true;
        } else if (!options_done && (arg == u"--help" || arg == u"-h")) {
            write_out(KML_HELP);
            // Arguments are taken left to right, so help wins only if no earlier argument was
            // rejected.
            return Ok;
        } else if (!options_done && arg.size() > 1 && arg.startsWith(u'-')) {
            // A lone "-" fails the size test and is taken as a file name.
            report_error(QStringLiteral("kml: opțiune necunoscută „%1”").arg(arg));
            report_error(QStringLiteral("vezi „velamira-cli kml --help”"));
            return BadUsage;
        } else if (path) {
            report_error(QStringLiteral("kml: se poate da un singur fișier"));
            return BadUsage;
        } else {
            path = arg;
        }
    }
    if (!path) {
        report_error(QStringLiteral("kml: lipsește fișierul KML sau KMZ"));
        report_error(QStringLiteral("vezi „velamira-cli kml --help”"));
        return BadUsage;
    }

    QString error;
    const std::optional<KmlFeatures> feats = _parse_kml_file(*path, &error);
    // Nothing has been written to standard output yet, so a failed read leaves no partial JSON
    // there.
    if (!feats) {
        report_error(error);
        return Failed;
    }
    std::string out = "{\"points\":[";
    for (size_t i = 0; i < feats->points.size(); ++i) {
        out += i ? ",\n{\"name\":" : "\n{\"name\":";
        append_json_string(out, feats->points[i].name);
        out += ",\"coord\":";
        append_position(out, feats->points[i].position);
        out += '}';
        flush_if_large(out);
    }
    out += ']';
    append_paths(out, "lines", feats->lines);
    append_paths(out, "polygons", feats->polygons);
    out += "}\n";
    // Sends what has gathered since the last flush; a document under a megabyte goes out entirely
    // here.
    write_out(out);
    return Ok;
}

} // namespace velamira::cli
