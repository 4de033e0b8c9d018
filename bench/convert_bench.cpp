// velamira-cli convert on 1,000,000 text points, to CSV and to DXF, beside
// PROJ's cs2cs transforming and printing the same points in the same run.
// Each program runs as a child process: wall time of the whole command and its
// peak memory (maximum resident set). cs2cs runs once per process and every
// convert run reports its speed against it ("x_cs2cs" = cs2cs time / convert
// time).
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
    std::optional<ChildRun> cs2cs;

    Fixture()
    {
        input = dir.filePath(QStringLiteral("puncte.txt")).toStdString();
        std::FILE *f = std::fopen(input.c_str(), "w");
        std::mt19937 random(70);
        std::uniform_real_distribution<double> lat(43.6, 48.3), lon(20.2, 29.8), z(0, 2500);
        for (int i = 0; i < POINTS; ++i)
            std::fprintf(f, "%.8f %.8f %.3f\n", lat(random), lon(random), z(random));
        std::fclose(f);
    }
    std::string path(const char *name) const
    {
        return dir.filePath(QString::fromLatin1(name)).toStdString();
    }

    // cs2cs on the same points, printing to a file, measured once.
    const std::optional<ChildRun> &cs2cs_run()
    {
        if (!cs2cs) {
            const QString exe = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
            if (exe.isEmpty())
                cs2cs = ChildRun{};
            else
                cs2cs = run_child({exe.toStdString(), "-f", "%.3f", "EPSG:4326", "EPSG:3844"},
                                  input, path("cs2cs.out"));
        }
        return cs2cs;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void convert_to(benchmark::State &state, const char *out_name)
{
    Fixture &f = fixture();
    const ChildRun cs2cs = *f.cs2cs_run();
    ChildRun run;
    for (auto _ : state) {
        run = run_child(
            {VELAMIRA_CLI, "convert", "--to", "stereo70", "-o", f.path(out_name), f.input},
            "/dev/null", f.path("stdout.txt"));
        if (run.status != 0)
            state.SkipWithError("velamira-cli convert failed");
        state.SetIterationTime(run.seconds);
    }
    state.counters["peak_MiB"] = run.peak_mib;
    if (cs2cs.status == 0) {
        state.counters["cs2cs_s"] = cs2cs.seconds;
        state.counters["cs2cs_peak_MiB"] = cs2cs.peak_mib;
        state.counters["x_cs2cs"] = cs2cs.seconds / run.seconds;
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}

} // namespace

BENCHMARK_CAPTURE(convert_to, csv, "puncte.csv")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(convert_to, dxf, "puncte.dxf")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

BENCHMARK_MAIN();
