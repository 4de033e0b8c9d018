// Peak memory of saving a window's results: a text of WGS84 points converted
// with the official transformation as the table's Convert converts it, kept
// as the session's results, then saved through export_results, the function
// the window's export commands call, in the form OUT's ending asks for.
// Prints the peak resident memory after the conversion and after the save;
// bench/export_memory.sh runs the command line the same way.
//
//   bench_export_results_memory INPUT OUT
#include "formats/export_results.h"
#include "peak_memory.h"
#include "points/parallel_convert.h"
#include "points/session.h"
#include "recognition/convert_text.h"
#include "transdatro/transdatro.h"

#include <QFile>

#include <cstdio>

using namespace velamira;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_export_results_memory INPUT OUT\n");
        return 2;
    }
    Converter converter;
    if (!create_transforms(converter, nullptr))
        return 1;
    converter.transdat = TransDatRO::for_grid_file(QStringLiteral(VELAMIRA_GRID));
    if (!converter.transdat || !converter.transdat->load_grid(nullptr))
        return 1;
    Session session;
    session.set_direction(Direction::wgs2st);
    {
        QFile input(QString::fromLocal8Bit(argv[1]));
        if (!input.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = input.readAll();
        ParallelConverter pool;
        TextConversion done =
            convert_text(bytes, chosen_transformation(converter, Direction::wgs2st, true), pool);
        session.set_results(std::move(done.results));
    }
    std::printf("%zu results, peak %.1f MB after the conversion\n", session.results().size(),
                peak_mb());
    const QString out = QString::fromLocal8Bit(argv[2]);
    const ExportOutcome saved = export_results(session, export_kind_for_path(out), out, converter,
                                               QStringLiteral("https://maps.google.com"));
    if (!saved.written()) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.error));
        return 1;
    }
    std::printf("%zu points saved, peak %.1f MB after the save\n", saved.points, peak_mb());
    return 0;
}
