// The export command on its own: a window context, no application object.
// Each export is a row of the table of exports; the command runs the same
// steps for every row.
#include "base/settings.h"
#include "formats/export_results.h"
#include "formats/ui/export_controller.h"
#include "points/ui/window_context.h"
#include "scripted_dialogs.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace velamira {
namespace {

// An empty result stands for an unreadable file as well as an empty one, so a test comparing two
// files must also check that one of them is not empty.
QByteArray read_file(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportAlone : public ::testing::Test {
protected:
    // The context goes first because the controller is built on *context. A test picks the
    // available components here, before either object exists.
    ExportController &make(Components components = {})
    {
        context.emplace(WindowContext{&window, session, dialogs, converter, pool, components,
                                      [this](const QString &text) { statuses << text; }});
        // This callback stands in for the conversion: it computes nothing, counts its calls and
        // succeeds only when the session already holds results. Tests therefore call set_results
        // themselves before exporting.
        exports.emplace(
            *context,
            [this](bool silent) {
                EXPECT_TRUE(silent);
                ++converts;
                return !session.results().empty();
            },
            [](const QString &, const QStringList &) { return QString(); });
        return *exports;
    }

    QTemporaryDir dir;
    QWidget window;
    Session session;
    ScriptedDialogs dialogs;
    Converter converter; // no PROJ: nothing converts back to WGS84
    ParallelConverter pool{1};
    QStringList statuses;
    int converts = 0;
    std::optional<WindowContext> context;
    // Declared last, so destroyed first: the controller goes before the context it was given, and
    // both go before the session, dialogs and pool.
    std::optional<ExportController> exports;
};

TEST_F(ExportAlone, OneButtonPerExportOfTheTableThenTheFolder)
{
    ExportController &e = make();
    QStringList texts;
    for (const QAction *a : e.export_actions)
        texts << a->text();
    EXPECT_EQ(texts,
              (QStringList{"📄  Export TXT", "💾  Export DXF (TopoLT)", "🌍  Export KML / KMZ"}));
    EXPECT_EQ(e.act_open_folder->text(), "📁  Deschide folder");
}

TEST_F(ExportAlone, TheKmlButtonWritesWhatExportResultsWrites)
{
    ExportController &e = make();
    session.set_direction(Direction::st2wgs); // results in degrees, taken as they are
    session.set_results({{"101", 46.567, 26.9147, 142.3, "gard, nou"}, {"2", 46.5, 26.9, 0, ""}});
    const QString path = dir.filePath("puncte.kml");
    dialogs.file_answers.push_back(path);
    // Index 2 is the KML entry in the order that the first test pins down.
    e.export_actions.at(2)->trigger();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, "save_file");
    EXPECT_EQ(dialogs.shown[1].text,
              "Salvat 2 puncte în:\n" + path + "\n\nSe poate deschide direct în Google Earth.");
    EXPECT_EQ(statuses, QStringList{"Exportat: puncte.kml (2 puncte)"});
    EXPECT_EQ(session.last_saved(), path);

    // The button's file is compared byte for byte with one written by calling export_results
    // directly, so the command may add dialogs and status text but must not alter the content.
    const QString direct = dir.filePath("direct.kml");
    ASSERT_TRUE(
        export_results(session, ExportKind::Kml, direct, converter, kml_icon_host()).written());
    EXPECT_EQ(read_file(path), read_file(direct));
    EXPECT_FALSE(read_file(path).isEmpty());
}

TEST_F(ExportAlone, NoPlaceablePointAsksForNoFile)
{
    ExportController &e = make();
    // Stereo70 results that cannot go back to WGS84 without PROJ.
    session.set_results({{"1", 651967.563, 563892.256, 0, ""}});
    e.export_kml();
    // One dialog in all: the warning comes instead of the save dialog, so nobody picks a path for
    // a file that would have no points.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "warning");
    EXPECT_EQ(dialogs.shown[0].title, "Export KML/KMZ");
    EXPECT_EQ(dialogs.shown[0].text, "Niciun punct valid.");
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_FALSE(session.last_saved());
}

TEST_F(ExportAlone, ADrawingWithoutTheDxfWriterStopsBeforeConvert)
{
    ExportController &e = make(Components{.proj = true, .dxf = false});
    session.set_results({{"1", 651967.563, 563892.256, 0, ""}});
    e.export_dxf();
    e.export_project_drawing(KmlFeatures{});
    // Zero calls and two dialogs show that each drawing export stops at the writer check, before
    // any conversion work is spent. The session does hold a result, so an empty table is not what
    // stops them.
    EXPECT_EQ(converts, 0);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const ShownDialog &shown : dialogs.shown) {
        EXPECT_EQ(shown.kind, "error");
        EXPECT_EQ(shown.title, "Eroare DXF");
    }
    // The text export needs no writer of its own.
    e.export_txt();
    EXPECT_EQ(converts, 1);
    // No file answer is scripted, so the save dialog counts as cancelled and the export ends
    // there.
    EXPECT_EQ(dialogs.shown.back().kind, "save_file");
}

} // namespace
} // namespace velamira
