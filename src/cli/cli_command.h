#pragma once
// A subcommand of velamira-cli: its name, a one-line summary, its usage text
// and the function that runs it on the arguments after its name.
#include <QString>
#include <QStringList>

namespace velamira::cli {

// Exit status of a command.
enum Status : int { Ok = 0, Failed = 1, BadUsage = 2 };

struct Command {
    const char *name;
    const char *summary;
    const char *usage;
    int (*run)(const QStringList &args);
};

int run_point(const QStringList &args);
int run_discover(const QStringList &args);
int run_kml(const QStringList &args);
int run_convert(const QStringList &args);

} // namespace velamira::cli

namespace velamira {
struct DxfDrawing;
class Transformation;
} // namespace velamira

namespace velamira::cli {

// A DXF plan drawn whole into the KML or KMZ file `output`; the summary and
// the entities left out go to standard error. `to_wgs` converts Stereo70 to
// WGS84, officially when that is in force.
int draw_dxf_kml(const DxfDrawing &drawing, const Transformation &to_wgs, const QString &output);

} // namespace velamira::cli
