// velamira-cli convert on 1,000,000 text points, to CSV and to DXF, with the
// official transformation (the default) and the standard one, beside PROJ's
// cs2cs transforming and printing the same points in the same run. Each
// program runs as a child process: wall time of the whole command and its
// peak memory (maximum resident set). cs2cs runs before every convert run, so
// the yardstick is timed as often as the program; the counters give the
// medians of both, their spreads (slowest / fastest) and "x_cs2cs", the
// median of cs2cs over the median of convert.
#include "transdatro/official_transform.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int POINTS = 1'000'000;

struct ChildRun {
    double seconds = 0;
    double peak_mib = 0;
    int status = -1;
};

// Runs `argv` with standard input from `in` and standard output to `out`.
ChildRun run_child(const std::vector<std::string> &argv, const std::string &in,
                   const std::string &out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.peak_mib = usage.ru_maxrss / 1024.0;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The points, written once: "lat lon height" lines over Romania, which both
// programs read (cs2cs takes EPSG:4326 as latitude, longitude).
struct Fixture {
    QTemporaryDir dir;
    std::string input;

    Fixture()
    {
        QString error;
        const std::optional<velamira::OfficialGrid> grid =
            velamira::read_grid_file(QStringLiteral(VELAMIRA_GRID), &error);
        if (!grid)
            std::fprintf(stderr, "grid: %s\n", error.toUtf8().constData());
        const velamira::OfficialTransform official(grid.value_or(velamira::OfficialGrid{}));
        input = dir.filePath(QStringLiteral("puncte.txt")).toStdString();
        std::FILE *f = std::fopen(input.c_str(), "w");
        std::mt19937 random(70);
        std::uniform_real_distribution<double> lat(43.6, 48.3), lon(20.2, 29.8), z(0, 2500);
        for (int written = 0; written < POINTS;) {
            const double la = lat(random), lo = lon(random), h = z(random);
            velamira::ProjPoint en;
            // Inside the official grid and EPSG:3844's area of use, so
            // both transformations take every point: the standard one also
            // refuses where the grid has no data, and its result lies up to
            // 1.5 m from the official one, so a point right at the grid's
            // edge is left out (its neighbours 0.001° away must convert).
            const bool in_area = la >= 43.44 && la <= 48.27 && lo >= 20.26 && lo <= 31.41;
            const auto converts = [&](double dlo, double dla) {
                return official.forward({lo + dlo, la + dla}, en, nullptr);
            };
            if (!in_area || !converts(0, 0) || !converts(-0.001, 0) || !converts(0.001, 0) ||
                !converts(0, -0.001) || !converts(0, 0.001))
                continue;
            std::fprintf(f, "%.8f %.8f %.3f\n", la, lo, h);
            ++written;
        }
        std::fclose(f);
    }
    std::string path(const char *name) const
    {
        return dir.filePath(QString::fromLatin1(name)).toStdString();
    }

    ChildRun run_cs2cs() const
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
        if (exe.isEmpty())
            return {};
        return run_child({exe.toStdString(), "-f", "%.3f", "EPSG:4326", "EPSG:3844"}, input,
                         path("cs2cs.out"));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double spread(const std::vector<double> &v)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return v.empty() || *lo == 0 ? 0 : *hi / *lo;
}

void convert_to(benchmark::State &state, const char *out_name, bool standard)
{
    Fixture &f = fixture();
    std::vector<std::string> argv{VELAMIRA_CLI, "convert", "--to", "stereo70"};
    if (standard)
        argv.push_back("--standard");
    argv.insert(argv.end(), {"-o", f.path(out_name), f.input});
    std::vector<double> ours, theirs;
    ChildRun run, cs2cs;
    for (auto _ : state) {
        cs2cs = f.run_cs2cs();
        run = run_child(argv, "/dev/null", f.path("stdout.txt"));
        if (run.status != 0)
            state.SkipWithError("velamira-cli convert failed");
        state.SetIterationTime(run.seconds);
        ours.push_back(run.seconds);
        if (cs2cs.status == 0)
            theirs.push_back(cs2cs.seconds);
    }
    state.counters["median_s"] = median(ours);
    state.counters["spread"] = spread(ours);
    state.counters["peak_MiB"] = run.peak_mib;
    if (!theirs.empty()) {
        state.counters["cs2cs_median_s"] = median(theirs);
        state.counters["cs2cs_spread"] = spread(theirs);
        state.counters["cs2cs_peak_MiB"] = cs2cs.peak_mib;
        state.counters["x_cs2cs"] = median(theirs) / median(ours);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}

} // namespace

BENCHMARK_CAPTURE(convert_to, csv_official, "puncte.csv", false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(convert_to, csv_standard, "puncte.csv", true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(convert_to, dxf_official, "puncte.dxf", false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

BENCHMARK_MAIN();
