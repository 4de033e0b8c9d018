// Switching the theme of a window holding 100,000 rows: capturing their
// texts, destroying and rebuilding every widget, and restoring the rows,
// until the first screen is painted.
#include "app/ui/app.h"
#include "points/ui/point_table.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

using namespace velamira;

namespace {

constexpr int ROWS = 100000;

void BM_RebuildWith100kRows(benchmark::State &state)
{
    QTemporaryDir no_profiles;
    QWidget root;
    // The settings path points into a fresh, empty folder, so no such file exists when the window
    // is built.
    App *app = new App(&root, Components{}, {}, no_profiles.filePath("none.json"));
    root.resize(1040, 860);
    root.show();
    for (int i = 0; i < ROWS; ++i) {
        PointRow *row = app->point_table().add_row(false);
        row->var_name.set(QString::number(i + 1));
        // Row 1000 starts again at latitude 45.0 with longitude 23.05, so no two rows share a
        // position.
        row->var_a.set(QString::number(45.0 + (i % 1000) * 0.003, 'f', 8));
        row->var_b.set(QString::number(23.0 + (i / 1000) * 0.05, 'f', 8));
        row->var_z.set(QStringLiteral("142.300"));
        row->var_desc.set(QStringLiteral("gard"));
    }
    app->conversion().convert_all(true);
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        // The first pass takes Ocean, the next Dark, so each pass after the first changes the
        // theme.
        app->themes()._rebuild_with_theme(n++ % 2 ? QStringLiteral("Dark")
                                                  : QStringLiteral("Ocean"));
        // Paints at once, inside the timed part.
        root.repaint();
        state.PauseTiming();
        QApplication::processEvents();
        // processEvents, called outside a running event loop, leaves deleteLater objects waiting;
        // sending their events here, untimed, keeps them from piling up across passes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(app->session().rows().size());
}
BENCHMARK(BM_RebuildWith100kRows)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
