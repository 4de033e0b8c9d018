// Peak memory of the window's own path for a file of points: the file
// imported into the table as the window opens it (a text file as "Importă
// fișier" imports it, a KML/KMZ project's points into the table, a DXF
// plan's points), the table converted as "Convertește" converts it, then the
// results saved by the export command OUT's ending picks (a save dialog that
// answers OUT), on an offscreen window. Prints the peak resident memory after
// each step, and stops after the import when the window refused the file;
// bench/export_memory.sh and bench/window_rows_memory.sh run it.
//
//   bench_window_memory INPUT OUT [--csv-excel]
#include "app/ui/app.h"
#include "base/ui/dialogs.h"
#include "formats/output_forms.h"
#include "peak_memory.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <memory>

using namespace velamira;

namespace {

// Answers every save dialog with one path and form, and reports every
// message on standard error.
class AnsweringDialogs : public Dialogs {
public:
    AnsweringDialogs(QString path, int filter) : path_(std::move(path)), filter_(filter) {}

    void info(const QString &, const QString &) override {}
    void warning(const QString &title, const QString &text) override
    {
        tell(title, text);
        warned = true;
    }
    void error(const QString &title, const QString &text) override
    {
        tell(title, text);
        failed = true;
    }
    // Yes, but a KML/KMZ project goes into the table, not into a drawing.
    bool ask_yes_no(const QString &title, const QString &) override
    {
        return title != u"Import KML/KMZ";
    }
    QString open_file(const QString &, const QList<FileFilter> &) override { return {}; }
    QString save_file(const QString &, const QString &, const QList<FileFilter> &, const QString &,
                      int *chosen_filter) override
    {
        if (chosen_filter)
            *chosen_filter = filter_;
        return path_;
    }
    std::optional<QString> ask_text(const QString &, const QString &) override { return {}; }
    std::optional<QString> choose_from_list(const QString &, const QString &,
                                            const QStringList &) override
    {
        return {};
    }

    bool failed = false;
    bool warned = false;

private:
    static void tell(const QString &title, const QString &text)
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    QString path_;
    int filter_;
};

// The save dialog's filter that picks `form` among the forms of `kind`.
int filter_of(ExportKind kind, OutputForm form)
{
    const std::vector<FormEnding> &forms = export_spec(kind).forms;
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (forms[i].form == form)
            return int(i);
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication qt(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3 || args.size() > 4 || (args.size() == 4 && args[3] != u"--csv-excel")) {
        std::fprintf(stderr, "usage: bench_window_memory INPUT OUT [--csv-excel]\n");
        return 2;
    }
    const QString out = args[2];
    const ExportKind kind = export_kind_for_path(out);
    const OutputForm form =
        args.size() == 4 ? OutputForm::CsvExcel : output_form_for_path(kind, out);
    auto dialogs = std::make_unique<AnsweringDialogs>(out, filter_of(kind, form));
    AnsweringDialogs &answers = *dialogs;
    QWidget root;
    App *app = new App(&root, Components{}, std::move(dialogs));
    root.resize(1040, 860);
    root.show();
    QApplication::processEvents();
    std::printf("peak %.1f MB with the window shown\n", peak_mb());

    app->open_files({args[1]});
    QApplication::processEvents();
    if (answers.failed)
        return 1;
    if (answers.warned) {
        std::printf("refused, peak %.1f MB after the import\n", peak_mb());
        return 0;
    }
    std::printf("%zu rows, peak %.1f MB after the import\n", app->session().rows().size(),
                peak_mb());

    app->conversion().convert_all(false);
    QApplication::processEvents();
    std::printf("%zu results, peak %.1f MB after the conversion\n", app->session().results().size(),
                peak_mb());

    app->exports().export_results_as(kind);
    QApplication::processEvents();
    if (answers.failed)
        return 1;
    std::printf("peak %.1f MB after the export\n", peak_mb());
    return 0;
}
