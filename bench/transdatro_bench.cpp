// The official-grid search over a large tree with no grid in it: 200,000
// files in 20,000 folders, every one of which the search must visit. It runs
// at every start-up, before the window shows. The tree is written once into a
// temporary folder; the timings are of a warm file-system cache.
#include "transdatro/transdatro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int TOP_FOLDERS = 200;
constexpr int SUB_FOLDERS = 99; // in each top folder: 200 + 200 * 99 = 20,000 folders
constexpr int FILES_PER_FOLDER = 10;

// Names as a survey archive holds them, half of them ending in "d" or "m"
// like the grid names do.
const char *const FILE_NAMES[FILES_PER_FOLDER] = {
    "puncte.txt", "ridicare.dxf", "plan.dwg",  "harta.grd",    "retea.dam",
    "export.csv", "note.md",      "model.asc", "ortofoto.ecw", "calcul.gsm",
};

const QTemporaryDir &tree()
{
    static QTemporaryDir dir;
    static const bool built = [] {
        std::fprintf(stderr, "Writing the tree into %s ...\n", qPrintable(dir.path()));
        auto fill = [](const QString &folder) {
            QDir().mkpath(folder);
            for (const char *name : FILE_NAMES) {
                QFile f(folder + u'/' + QLatin1String(name));
                f.open(QIODevice::WriteOnly);
            }
        };
        for (int t = 0; t < TOP_FOLDERS; ++t) {
            const QString top = dir.filePath(QStringLiteral("lucrare_%1").arg(t));
            fill(top);
            for (int s = 0; s < SUB_FOLDERS; ++s)
                fill(top + QStringLiteral("/etapa_%1").arg(s));
        }
        return true;
    }();
    (void)built;
    return dir;
}

void BM_FindTransdatroNoGrid(benchmark::State &state)
{
    const QString base = tree().path();
    for (auto _ : state) {
        auto provider = velamira::find_transdatro(base);
        benchmark::DoNotOptimize(provider);
        if (provider)
            state.SkipWithError("a grid was found in a tree without one");
    }
    state.counters["files"] = TOP_FOLDERS * (SUB_FOLDERS + 1) * FILES_PER_FOLDER;
}
BENCHMARK(BM_FindTransdatroNoGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
