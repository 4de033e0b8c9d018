// The bulk box with long lines: what laying out one long line costs the
// window (the reason for BOX_LINE_LIMIT), what the longest accepted lines
// cost, and how fast a file with a 16 MB line is refused.
#include "app/ui/app.h"
#include "base/ui/dialogs.h"
#include "recognition/import_text.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

using namespace velamira;

namespace {

// Answers nothing and shows nothing: a benchmark cannot wait on a box.
class SilentDialogs : public Dialogs {
public:
    int errors = 0;
    void info(const QString &, const QString &) override {}
    void warning(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override { ++errors; }
    bool ask_yes_no(const QString &, const QString &) override { return false; }
    QString open_file(const QString &, const QList<FileFilter> &) override { return {}; }
    QString save_file(const QString &, const QString &, const QList<FileFilter> &, const QString &,
                      int *) override
    {
        return {};
    }
    std::optional<QString> ask_text(const QString &, const QString &) override { return {}; }
    std::optional<QString> choose_from_list(const QString &, const QString &,
                                            const QStringList &) override
    {
        return {};
    }
};

struct Window {
    QTemporaryDir folder;
    QWidget root;
    SilentDialogs *dialogs = new SilentDialogs;
    App *app;
    Window()
        : app(new App(&root, Components{}, std::unique_ptr<Dialogs>(dialogs),
                      folder.filePath("none.json")))
    {
        root.resize(1040, 860);
        root.show();
        QApplication::processEvents();
    }
};

QString point_text(qsizetype length)
{
    QString line;
    while (line.size() < length)
        line += QStringLiteral("P12 46.5670 26.9147 142.3 descriere ");
    line.truncate(length);
    return line;
}

// One line of state.range(0) characters put straight into the box and shown:
// what an unbounded box would cost.
void BM_BoxShowsOneLongLine(benchmark::State &state)
{
    Window w;
    const QString text = point_text(state.range(0));
    for (auto _ : state) {
        w.app->imports().set_box_text(text);
        w.root.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BoxShowsOneLongLine)
    ->Arg(BOX_LINE_LIMIT)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(16 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 16 MB in lines as long as the box takes: the worst text it accepts.
void BM_BoxShowsLinesAtTheLimit(benchmark::State &state)
{
    Window w;
    const QString line = point_text(BOX_LINE_LIMIT) + u'\n';
    const QString text = line.repeated(16 * 1024 * 1024 / line.size());
    for (auto _ : state) {
        w.app->imports().set_box_text(text);
        w.root.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BoxShowsLinesAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

// Importing a file of one 16 MB line: read, decoded and refused.
void BM_ImportRefusesA16MegabyteLine(benchmark::State &state)
{
    Window w;
    const QString path = w.folder.filePath("linie.txt");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(point_text(16 * 1024 * 1024).toUtf8());
    }
    for (auto _ : state) {
        w.app->imports()._import_file_path(path);
        w.root.repaint();
        QApplication::processEvents();
    }
    state.counters["refused"] = w.dialogs->errors;
}
BENCHMARK(BM_ImportRefusesA16MegabyteLine)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
