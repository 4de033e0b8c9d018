/*
 * Builds the table of exports and answers lookups from it: the export or form that a path, a save
 * dialog's answer or an option selects. Path lookups go through ending_of, which sees just the
 * forms without an option, and fall back on the first form when no ending matches. The order of
 * rows and forms therefore carries meaning, the very first form being the default for results. The
 * pointers and references handed out lead into one static table. The rest maps forms to the
 * writers' own enums, fills message templates and words the help.
 */
#include "formats/output_forms.h"

#include "formats/kml_writer.h"
#include "formats/text_export.h"

#include <algorithm>

namespace velamira {

namespace {

// The saved file and its count, the first lines of every results export's box.
const QString SAVED = QStringLiteral("Salvat {points} în:\n{path}");

// Row order matters: export_specs().front() is the fallback for unknown endings, so the text
// export has to stay first, with Txt as its first form.
std::vector<ExportSpec> make_specs()
{
    const FormEnding dxf{OutputForm::Dxf, QStringLiteral(".dxf"), QStringLiteral("DXF"),
                         QStringLiteral("desen DXF (referințe PUNCT)")};
    // Kmz comes first, so a KML export whose path has neither ending is written as KMZ.
    const std::vector<FormEnding> kml_forms{
        {OutputForm::Kmz, QStringLiteral(".kmz"), QStringLiteral("KMZ (comprimat)"),
         QStringLiteral("KMZ")},
        {OutputForm::Kml, QStringLiteral(".kml"), QStringLiteral("KML"), QStringLiteral("KML")}};
    // Designated initializers have to follow the order in which ExportSpec declares its members,
    // or the table does not compile.
    return {
        {.kind = ExportKind::Text,
         .source = ExportSource::Results,
         .forms = {{OutputForm::Txt, QStringLiteral(".txt"), QStringLiteral("Text"),
                    QStringLiteral("TXT")},
                   {OutputForm::Csv, QStringLiteral(".csv"), QStringLiteral("CSV"),
                    QStringLiteral("CSV")},
                   // A Romanian Excel opens it in columns: its list separator
                   // is ";" and its decimal separator ",".
                   {OutputForm::CsvExcel, QStringLiteral(".csv"),
                    QStringLiteral("CSV pentru Excel"),
                    QStringLiteral("CSV pentru Excel (câmpuri despărțite prin „;”, zecimale cu "
                                   "virgulă)"),
                    QStringLiteral("--csv-excel")}},
         .button = QStringLiteral("📄  Export TXT"),
         .needs_dxf_writer = false,
         .check = ExportCheck::None,
         .title = QStringLiteral("Export TXT"),
         .error_title = QStringLiteral("Eroare TXT"),
         .dialog_title = QStringLiteral("Salvează TXT"),
         .default_name = QStringLiteral("puncte.txt"),
         .status = QStringLiteral("Exportat: {file} ({points})"),
         .info = SAVED},
        {.kind = ExportKind::Dxf,
         .source = ExportSource::Results,
         .forms = {dxf},
         .button = QStringLiteral("💾  Export DXF (TopoLT)"),
         .needs_dxf_writer = true,
         .check = ExportCheck::DegreesAsked,
         .title = QStringLiteral("Export DXF"),
         .error_title = QStringLiteral("Eroare DXF"),
         .dialog_title = QStringLiteral("Salvează DXF"),
         .default_name = QStringLiteral("puncte.dxf"),
         .status = QStringLiteral("Exportat DXF: {file} ({points})"),
         .info = SAVED + QStringLiteral("\n\nBlock „PUNCT” cu atributele DENPCT (denumire), "
                                        "COTA (Z) și COD — identic cu punctele TopoLT.")},
        {.kind = ExportKind::Kml,
         .source = ExportSource::Results,
         .forms = kml_forms,
         .button = QStringLiteral("🌍  Export KML / KMZ"),
         .needs_dxf_writer = false,
         .check = ExportCheck::PlaceablePoint,
         .title = QStringLiteral("Export KML/KMZ"),
         .error_title = QStringLiteral("Eroare KML/KMZ"),
         .dialog_title = QStringLiteral("Salvează KML / KMZ"),
         .default_name = QStringLiteral("puncte.kmz"),
         .status = QStringLiteral("Exportat: {file} ({points})"),
         .info = SAVED + QStringLiteral("\n\nSe poate deschide direct în Google Earth.")},
        // Chosen after a KML/KMZ import, not from a button.
        {.kind = ExportKind::KmlDrawing,
         .source = ExportSource::KmlProject,
         .forms = {dxf},
         .button = {},
         .needs_dxf_writer = true,
         .check = ExportCheck::None,
         .title = QStringLiteral("Export DXF din KML/KMZ"),
         .error_title = QStringLiteral("Eroare DXF"),
         .dialog_title = QStringLiteral("Salvează DXF din KML/KMZ"),
         .default_name = QStringLiteral("proiect_kml.dxf"),
         .status = QStringLiteral("Exportat DXF din KML: {file}"),
         .info = QStringLiteral("Salvat în:\n{path}\n\n  • {points} (block PUNCT)\n"
                                "  • {lines}\n  • {polygons}\n\n"
                                "DXF-ul se deschide cu zoom pe entități.")},
        // A DXF plan drawn whole for Google Earth, from the "Fișier" menu.
        {.kind = ExportKind::PlanDrawing,
         .source = ExportSource::DxfPlan,
         .forms = kml_forms,
         .button = {},
         .needs_dxf_writer = false,
         .check = ExportCheck::None,
         .title = QStringLiteral("Export DXF → KML/KMZ"),
         .error_title = QStringLiteral("Eroare KML/KMZ"),
         .dialog_title = QStringLiteral("Salvează KML / KMZ din DXF"),
         .default_name = QStringLiteral("plan.kmz"),
         .status = QStringLiteral("Exportat din DXF: {file}"),
         .info = QStringLiteral("Salvat în:\n{path}\n\n{report}\n\n"
                                "Se poate deschide direct în Google Earth.")},
    };
}

// The form an ending alone chooses.
const FormEnding *ending_of(const ExportSpec &spec, const QString &lower_path)
{
    // Two forms may share an ending: "a.csv" matches both Csv and CsvExcel, and skipping forms
    // with an option leaves Csv. The comparison is case-sensitive, so the caller lowers the path
    // first.
    for (const FormEnding &f : spec.forms) {
        if (f.cli_option.isEmpty() && lower_path.endsWith(f.ending))
            return &f;
    }
    return nullptr;
}

} // namespace

const std::vector<ExportSpec> &export_specs()
{
    // Built on the first call, which C++ makes thread-safe for a local static. The vector is not
    // changed afterwards, so pointers to its rows and forms stay valid.
    static const std::vector<ExportSpec> specs = make_specs();
    return specs;
}

const ExportSpec &export_spec(ExportKind kind)
{
    const std::vector<ExportSpec> &specs = export_specs();
    // The search result is dereferenced at once, so every ExportKind must have a row; add the row
    // together with a new kind.
    return *std::find_if(specs.begin(), specs.end(),
                         [kind](const ExportSpec &s) { return s.kind == kind; });
}

ExportKind export_kind_for_path(const QString &path)
{
    const QString lower = path.toLower();
    // Rows with another source are skipped because they share endings: ".dxf" has to give Dxf, not
    // KmlDrawing, and ".kmz" has to give Kml, not PlanDrawing.
    for (const ExportSpec &spec : export_specs()) {
        if (spec.source == ExportSource::Results && ending_of(spec, lower))
            return spec.kind;
    }
    return export_specs().front().kind;
}

OutputForm output_form_for_path(ExportKind kind, const QString &path)
{
    const ExportSpec &spec = export_spec(kind);
    // Null means that no ending matched: for ExportKind::Kml, "a.txt" gives Kmz, the first of its
    // forms.
    const FormEnding *f = ending_of(spec, path.toLower());
    return f ? f->form : spec.forms.front().form;
}

OutputForm output_form_for_choice(ExportKind kind, const QString &path, int filter)
{
    const ExportSpec &spec = export_spec(kind);
    // The sign is tested before the cast, as a negative filter would become a huge index. For
    // Text, filter 2 with "a.csv" gives CsvExcel, while filter 2 with "a.txt" fails the ending
    // test and gets Txt from the path.
    if (filter >= 0 && std::size_t(filter) < spec.forms.size() &&
        path.toLower().endsWith(spec.forms[std::size_t(filter)].ending))
        return spec.forms[std::size_t(filter)].form;
    return output_form_for_path(kind, path);
}

const FormEnding *form_for_option(QStringView option)
{
    // The list leaves out forms without an option, so an empty option finds nothing instead of
    // matching the first such form. The pointer returned outlives this temporary list, since it
    // leads into the static table.
    for (const FormEnding *f : option_forms()) {
        if (f->cli_option == option)
            return f;
    }
    return nullptr;
}

std::vector<const FormEnding *> option_forms()
{
    std::vector<const FormEnding *> out;
    for (const ExportSpec &spec : export_specs()) {
        if (spec.source != ExportSource::Results)
            continue;
        // Taken by reference: the address pushed must be that of the table's own form, not of a
        // loop copy.
        for (const FormEnding &f : spec.forms) {
            if (!f.cli_option.isEmpty())
                out.push_back(&f);
        }
    }
    return out;
}

OutputForm unnamed_output_form()
{
    return export_specs().front().forms.front().form;
}

TextForm text_form(OutputForm form)
{
    // Forms that are not CSV, the DXF and KML ones included, fall to Txt, so callers choose the
    // export kind before asking for this.
    switch (form) {
    case OutputForm::Csv: return TextForm::Csv;
    case OutputForm::CsvExcel: return TextForm::CsvExcel;
    default: return TextForm::Txt;
    }
}

KmlForm kml_form(OutputForm form)
{
    // Everything except Kml maps to Kmz, matching the first entry of kml_forms.
    return form == OutputForm::Kml ? KmlForm::Kml : KmlForm::Kmz;
}

// Copies the text piece by piece: what precedes a brace pair, then the value or, for an unknown
// name, the pair itself. In "Salvat {points}" the braces stand at 7 and 14, so the name is the 6
// characters from 8 and the scan resumes at 15.
QString fill_export_text(const QString &text,
                         const std::vector<std::pair<QString, QString>> &values)
{
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
        // An opening brace that is missing or never closed gives -1 here, which ends the loop; the
        // remaining text is then appended unchanged.
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'}', open);
        if (close < 0)
            break;
        const QStringView name = QStringView(text).mid(open + 1, close - open - 1);
        const auto value = std::find_if(values.begin(), values.end(),
                                        [name](const auto &v) { return v.first == name; });
        out += QStringView(text).mid(at, open - at);
        if (value != values.end())
            out += value->second;
        else
            out += QStringView(text).mid(open, close - open + 1);
        // The position advances in the template, not in the output, which is why inserted values
        // are not scanned.
        at = close + 1;
    }
    out += QStringView(text).mid(at);
    return out;
}

QString output_forms_help()
{
    // Sorted by ending, the form for every other ending last.
    std::vector<const FormEnding *> named;
    for (const ExportSpec &spec : export_specs()) {
        if (spec.source != ExportSource::Results)
            continue;
        for (const FormEnding &f : spec.forms) {
            // Txt is left out because it is added last as the catch-all, and forms with an option
            // because their ending alone does not choose them; otherwise ".csv" would be listed
            // twice.
            if (f.form != unnamed_output_form() && f.cli_option.isEmpty())
                named.push_back(&f);
        }
    }
    // The table holds .kmz before .kml; sorting gives .csv, .dxf, .kml, .kmz whatever the order of
    // the rows.
    std::sort(named.begin(), named.end(),
              [](const FormEnding *a, const FormEnding *b) { return a->ending < b->ending; });
    QStringList parts;
    for (const FormEnding *f : named)
        parts << f->ending + u' ' + f->cli_name;
    const FormEnding &other = export_specs().front().forms.front();
    parts << QStringLiteral("orice altă terminație ") + other.cli_name;
    return parts.join(QStringLiteral(", "));
}

} // namespace velamira
