// The table of exports: what path detection, the window's export command and
// velamira-cli read from it.
#include "formats/output_forms.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace velamira;

TEST(OutputForms, EveryFormOfResultsIsReachedByItsEndingAlone)
{
    QSet<QString> endings;
    for (const ExportSpec &spec : export_specs()) {
        ASSERT_FALSE(spec.forms.empty());
        for (const FormEnding &f : spec.forms) {
            EXPECT_TRUE(f.ending.startsWith(u'.') && f.ending == f.ending.toLower())
                << f.ending.toStdString();
            if (spec.source != ExportSource::Results)
                continue;
            // Two exports with one ending would leave the path undecided.
            EXPECT_FALSE(endings.contains(f.ending)) << f.ending.toStdString();
            endings.insert(f.ending);
            for (const QString &path : {QStringLiteral("puncte") + f.ending,
                                        QStringLiteral("/a.b/PUNCTE") + f.ending.toUpper()}) {
                EXPECT_EQ(export_kind_for_path(path), spec.kind) << path.toStdString();
                EXPECT_EQ(output_form_for_path(spec.kind, path), f.form) << path.toStdString();
            }
        }
    }
}

TEST(OutputForms, ANameWithoutAKnownEndingTakesTheFirstForm)
{
    const struct {
        ExportKind kind;
        const char *path;
        OutputForm form;
    } cases[] = {
        {ExportKind::Text, "puncte", OutputForm::Txt},
        {ExportKind::Text, "puncte.csv.txt", OutputForm::Txt},
        {ExportKind::Text, "puncte.dxf", OutputForm::Txt},
        {ExportKind::Kml, "puncte.txt", OutputForm::Kmz},
        {ExportKind::Kml, "puncte.kml.zip", OutputForm::Kmz},
        {ExportKind::Dxf, "puncte.txt", OutputForm::Dxf},
        {ExportKind::KmlDrawing, "proiect", OutputForm::Dxf},
    };
    for (const auto &c : cases)
        EXPECT_EQ(output_form_for_path(c.kind, QString::fromLatin1(c.path)), c.form) << c.path;
    EXPECT_EQ(export_kind_for_path(QStringLiteral("dosar.kmz/puncte")), ExportKind::Text);
    EXPECT_EQ(unnamed_output_form(), OutputForm::Txt);
}

TEST(OutputForms, TheWindowsExportsInTheOrderOfTheirButtons)
{
    QStringList buttons;
    for (const ExportSpec &spec : export_specs()) {
        if (!spec.button.isEmpty())
            buttons << spec.button;
    }
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("📄  Export TXT"),
                                    QStringLiteral("💾  Export DXF (TopoLT)"),
                                    QStringLiteral("🌍  Export KML / KMZ")}));
    // The drawing of a KML project is chosen after its import, not from a button.
    EXPECT_TRUE(export_spec(ExportKind::KmlDrawing).button.isEmpty());
    EXPECT_EQ(export_spec(ExportKind::KmlDrawing).source, ExportSource::KmlProject);
}

TEST(OutputForms, TheCommandLineHelpNamesEveryEnding)
{
    EXPECT_EQ(output_forms_help(), QStringLiteral(".csv CSV, .dxf DXF drawing (PUNCT references), "
                                                  ".kml KML, .kmz KMZ, anything else TXT"));
}

TEST(OutputForms, TextsAreFilledInOnePass)
{
    const std::vector<std::pair<QString, QString>> values = {
        {QStringLiteral("file"), QStringLiteral("{path}.txt")},
        {QStringLiteral("path"), QStringLiteral("/d/{points}.txt")},
        {QStringLiteral("points"), QStringLiteral("3")},
    };
    EXPECT_EQ(
        fill_export_text(QStringLiteral("Exportat: {file} ({points} puncte) în {path}"), values),
        QStringLiteral("Exportat: {path}.txt (3 puncte) în /d/{points}.txt"));
    // Unknown names and lone braces stay as written.
    EXPECT_EQ(fill_export_text(QStringLiteral("{x} {points} { } }{"), values),
              QStringLiteral("{x} 3 { } }{"));
}
