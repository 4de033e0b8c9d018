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
            // A form an option chooses shares its ending with one the
            // ending alone chooses (CSV for Excel: .csv).
            if (!f.cli_option.isEmpty()) {
                EXPECT_EQ(form_for_option(f.cli_option), &f);
                continue;
            }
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
        {ExportKind::PlanDrawing, "plan", OutputForm::Kmz},
        {ExportKind::PlanDrawing, "PLAN.KML", OutputForm::Kml},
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
    // So is a DXF plan's drawing for Google Earth, from the menu.
    EXPECT_TRUE(export_spec(ExportKind::PlanDrawing).button.isEmpty());
    EXPECT_EQ(export_spec(ExportKind::PlanDrawing).source, ExportSource::DxfPlan);
}

TEST(OutputForms, TheCommandLineHelpNamesEveryEnding)
{
    EXPECT_EQ(output_forms_help(), QStringLiteral(".csv CSV, .dxf desen DXF (referințe PUNCT), "
                                                  ".kml KML, .kmz KMZ, orice altă terminație TXT"));
    ASSERT_EQ(option_forms().size(), 1u);
    EXPECT_EQ(option_forms()[0]->cli_option, "--csv-excel");
    EXPECT_EQ(form_for_option(u"--csv"), nullptr);
}

// The save dialog's chosen file type decides between the forms of one
// ending; a path with another ending, or "Toate", is decided by the path.
TEST(OutputForms, TheChosenFileTypeDecidesBetweenFormsOfOneEnding)
{
    const struct {
        const char *path;
        int filter; // Text, CSV, CSV pentru Excel, then "Toate"
        OutputForm form;
    } cases[] = {
        {"puncte.csv", 2, OutputForm::CsvExcel}, {"PUNCTE.CSV", 2, OutputForm::CsvExcel},
        {"puncte.csv", 1, OutputForm::Csv},      {"puncte.csv", 3, OutputForm::Csv},
        {"puncte.csv", -1, OutputForm::Csv},     {"puncte.txt", 2, OutputForm::Txt},
        {"puncte.csv", 0, OutputForm::Csv},      {"puncte", 2, OutputForm::Txt},
    };
    const std::vector<FormEnding> &forms = export_spec(ExportKind::Text).forms;
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[2].filter, "CSV pentru Excel");
    for (const auto &c : cases)
        EXPECT_EQ(output_form_for_choice(ExportKind::Text, QString::fromLatin1(c.path), c.filter),
                  c.form)
            << c.path << " " << c.filter;
    EXPECT_EQ(output_form_for_choice(ExportKind::Kml, "a.kml", 0), OutputForm::Kml);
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
