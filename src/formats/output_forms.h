#pragma once
// Every file the program writes for the user, in one table: each export with
// its forms and the endings that choose them, its button, its save dialog,
// what it checks before asking for a file and what it reports after. Path
// detection, the window's export command and velamira-cli's outputs and help
// all read it; a new export is a new row (and its writer).
#include <QString>
#include <vector>

namespace velamira {

// The writer an export goes through.
enum class ExportKind { Text, Dxf, Kml, KmlDrawing, PlanDrawing };

// The forms of file the writers make.
enum class OutputForm { Txt, Csv, CsvExcel, Dxf, Kml, Kmz };

// What an export is made from.
enum class ExportSource {
    Results,    // the session's last conversion
    KmlProject, // the points, lines and polygons of a KML/KMZ file
    DxfPlan,    // the whole of a Stereo70 DXF drawing
};

// What the window asks or checks after Convert, before the save dialog.
enum class ExportCheck {
    None,
    DegreesAsked,   // Stereo70 -> WGS84 results would be degrees in a drawing: asked first
    PlaceablePoint, // at least one result must have a place on the map
};

struct FormEnding {
    OutputForm form;
    QString ending;   // in lower case, dot included; any letter case chooses it
    QString filter;   // the file type's name in the save dialog
    QString cli_name; // the form as velamira-cli's help names it
    // The velamira-cli option that chooses this form of a file with its
    // ending; empty for the form the ending alone chooses. In the window,
    // the save dialog's chosen file type does.
    QString cli_option = {};
};

// Texts may hold {file} (the file name), {path} (as chosen), {points},
// {lines} and {polygons} (the counts written with their nouns, "1 punct",
// "2 polilinii") and {report} (what a drawing's
// writer says it wrote and left out).
struct ExportSpec {
    ExportKind kind;
    ExportSource source;
    // The first form is the one a name without any of these endings gets.
    std::vector<FormEnding> forms;
    QString button; // the toolbar button; empty: no button of its own
    bool needs_dxf_writer;
    ExportCheck check;
    QString title;        // the title of its message boxes
    QString error_title;  // the title of the box that shows a failed write
    QString dialog_title; // the save dialog's title
    QString default_name; // the name the save dialog offers
    QString status;       // the status line after a write
    QString info;         // the information box after a write
};

// The exports, in the order of their buttons.
const std::vector<ExportSpec> &export_specs();
const ExportSpec &export_spec(ExportKind kind);

// The export of results a path asks for, by its ending in any letter case;
// the first export's (TXT) for any other ending.
ExportKind export_kind_for_path(const QString &path);
// The form of `kind` a path asks for: the first one whose ending it has (not
// one chosen by an option), else the kind's first form.
OutputForm output_form_for_path(ExportKind kind, const QString &path);
// The form a save dialog's answer asks for: the file type chosen, the
// `filter`-th of the kind's forms, when the path has its ending (CSV or CSV
// for Excel, both .csv); else the path's.
OutputForm output_form_for_choice(ExportKind kind, const QString &path, int filter);
// The form of results velamira-cli's `option` chooses ("--csv-excel"), and
// the export it belongs to; nothing for another text.
const FormEnding *form_for_option(QStringView option);
// The form of a file that has no name (velamira-cli's standard output).
OutputForm unnamed_output_form();

// The writers' own names of the forms they make.
enum class TextForm; // text_export.h
enum class KmlForm;  // kml_writer.h
TextForm text_form(OutputForm form);
KmlForm kml_form(OutputForm form);

// `text` with each {name} of `values` replaced, in one pass: a value that
// holds braces is not read again.
QString fill_export_text(const QString &text,
                         const std::vector<std::pair<QString, QString>> &values);

// Which ending gives which form of results, as velamira-cli's help says it:
// ".csv CSV, ..., orice altă terminație TXT".
QString output_forms_help();
// The forms of results that velamira-cli's options choose, in the table's order.
std::vector<const FormEnding *> option_forms();

} // namespace velamira
