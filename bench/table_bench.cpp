// The point table with 100,000 rows: adding and showing the first screen,
// converting them all (against bare PROJ on the same points), scrolling
// through them, and the memory it takes.
#include "app/ui/app.h"
#include "points/ui/point_table.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <proj.h>

using namespace velamira;

namespace {

constexpr int ROWS = 100000;

struct Window {
    QWidget root;
    App *app;
    Window() : app(new App(&root, Components{}))
    {
        root.resize(1040, 860);
        root.show();
        QApplication::processEvents();
    }
};

// A lattice over central Romania, inside the official grid everywhere.
double lat_of(int i)
{
    return 45.0 + (i % 1000) * 0.002;
}
double lon_of(int i)
{
    return 23.0 + (i / 1000) * 0.03;
}

void fill(App *app)
{
    for (int i = 0; i < ROWS; ++i) {
        PointRow *row = app->point_table().add_row(false);
        row->var_name.set(QString::number(i + 1));
        row->var_a.set(QString::number(lat_of(i), 'f', 8));
        row->var_b.set(QString::number(lon_of(i), 'f', 8));
        row->var_z.set(QStringLiteral("142.300"));
    }
}

long rss_kib(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

void BM_AddRowsAndShowFirstScreen(benchmark::State &state)
{
    for (auto _ : state) {
        Window w;
        fill(w.app);
        w.app->point_table().table->scroll_to_top();
        w.root.repaint();
        QApplication::processEvents();
        state.counters["widget_sets"] = w.app->point_table().table->widget_count();
        state.counters["rss_MiB"] = rss_kib("VmRSS:") / 1024.0;
    }
}
BENCHMARK(BM_AddRowsAndShowFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// Convert with the official transformation (the national grid lies beside
// this program, and TransDatRO is chosen, as at start) and with the standard one.
void BM_ConvertAll(benchmark::State &state, bool official)
{
    Window w;
    fill(w.app);
    if (official && !w.app->converter().provider_ok()) {
        state.SkipWithError("no official grid beside the benchmark");
        return;
    }
    w.app->session().set_use_transdat(official);
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.app->conversion().convert_all(false));
        if (w.app->session().results().size() != std::size_t(ROWS))
            state.SkipWithError("not every row converted");
    }
    state.counters["rows"] = ROWS;
    state.counters["peak_rss_MiB"] = rss_kib("VmHWM:") / 1024.0;
}
BENCHMARK_CAPTURE(BM_ConvertAll, official, true)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_ConvertAll, standard, false)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same points through PROJ alone, one at a time, as a floor.
void BM_BareProj(benchmark::State &state)
{
    PJ_CONTEXT *ctx = proj_context_create();
    PJ *raw = proj_create_crs_to_crs(ctx, "EPSG:4326", "EPSG:3844", nullptr);
    PJ *pj = proj_normalize_for_visualization(ctx, raw);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < ROWS; ++i) {
            const PJ_COORD c = proj_trans(pj, PJ_FWD, proj_coord(lon_of(i), lat_of(i), 0, 0));
            sum += c.xy.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    proj_destroy(pj);
    proj_destroy(raw);
    proj_context_destroy(ctx);
}
BENCHMARK(BM_BareProj)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollThroughAllRows(benchmark::State &state)
{
    Window w;
    fill(w.app);
    w.app->conversion().convert_all(true);
    w.app->point_table().table->sync();
    QScrollBar *bar = w.app->point_table().table->scrollbar;
    // 500 screens spread evenly from the first row to the last, each
    // rebound and painted.
    constexpr int screens = 500;
    for (auto _ : state) {
        for (int s = 0; s <= screens; ++s) {
            bar->setValue(int(qint64(bar->maximum()) * s / screens));
            w.root.repaint();
        }
    }
    state.counters["s_per_screen"] = benchmark::Counter(
        screens + 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["widget_sets"] = w.app->point_table().table->widget_count();
}
BENCHMARK(BM_ScrollThroughAllRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 discovered lines through the bulk box into the table.
void BM_ImportBulk(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < ROWS; ++i)
        text += QStringLiteral("P%1 46.%2 26.%3 142.3 gard\n").arg(i).arg(i % 9000).arg(i % 7000);
    for (auto _ : state) {
        state.PauseTiming();
        Window w;
        w.app->imports().set_box_text(text);
        state.ResumeTiming();
        w.app->imports().import_bulk();
        w.app->point_table().table->sync();
        w.root.repaint();
        state.counters["rows"] = double(w.app->session().rows().size());
    }
}
BENCHMARK(BM_ImportBulk)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
