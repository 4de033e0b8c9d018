// Exporting large result lists: the DXF point drawing and the text forms, each
// written to a real file so that the cost of the disk is included.
#include "formats/dxf_points.h"
#include "formats/text_export.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velamira;

namespace {

// Stereo70-like points on a grid, with names, heights and some descriptions
// carrying Romanian letters.
ResultList make_results(int count)
{
    ResultList results;
    results.reserve(count);
    for (int i = 0; i < count; ++i) {
        results.push_back({QString::number(i + 1),
                           {564814.331 + (i % 1000) * 1.137, 646876.315 + (i / 1000) * 0.913,
                            142.3 + (i % 97) * 0.25},
                           i % 3 == 0 ? QStringLiteral("bornă ș") : QString()});
    }
    return results;
}

void export_dxf(benchmark::State &state)
{
    const ResultList results = make_results(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath("puncte.dxf");
    for (auto _ : state) {
        QString error;
        if (!write_points_dxf(results, path, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Takes every byte and keeps none: the writer's own cost, without the disk.
class DiscardDevice : public QIODevice {
protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override { return size; }
};

// The point drawing's formatting alone, on every core (CPU time of the whole
// process).
void format_dxf(benchmark::State &state)
{
    const ResultList results = make_results(int(state.range(0)));
    DiscardDevice device;
    device.open(QIODevice::WriteOnly);
    for (auto _ : state) {
        QString error;
        if (!write_points_dxf(results, &device, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void export_text(benchmark::State &state, const char *name)
{
    const ResultList results = make_results(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    for (auto _ : state) {
        QString error;
        if (!write_results_text(results, coordinate_system(SystemId::stereo70), path, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(export_dxf)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(format_dxf)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(export_text, txt, "puncte.txt")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(export_text, csv, "puncte.csv")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
