#include "formats/output_forms.h"

#include "formats/kml_writer.h"
#include "formats/text_export.h"

#include <algorithm>

namespace velamira {

namespace {

// The saved file and its count, the first lines of every results export's box.
const QString SAVED = QStringLiteral("Salvat {points} puncte în:\n{path}");

std::vector<ExportSpec> make_specs()
{
    const FormEnding dxf{OutputForm::Dxf, QStringLiteral(".dxf"), QStringLiteral("DXF"),
                         QStringLiteral("DXF drawing (PUNCT references)")};
    return {
        {.kind = ExportKind::Text,
         .source = ExportSource::Results,
         .forms = {{OutputForm::Txt, QStringLiteral(".txt"), QStringLiteral("Text"),
                    QStringLiteral("TXT")},
                   {OutputForm::Csv, QStringLiteral(".csv"), QStringLiteral("CSV"),
                    QStringLiteral("CSV")}},
         .button = QStringLiteral("📄  Export TXT"),
         .needs_dxf_writer = false,
         .check = ExportCheck::None,
         .title = QStringLiteral("Export TXT"),
         .error_title = QStringLiteral("Eroare TXT"),
         .dialog_title = QStringLiteral("Salvează TXT"),
         .default_name = QStringLiteral("puncte.txt"),
         .status = QStringLiteral("Exportat: {file} ({points} puncte)"),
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
         .status = QStringLiteral("Exportat DXF: {file} ({points} puncte)"),
         .info = SAVED + QStringLiteral("\n\nBlock „PUNCT” cu atributele DENPCT (denumire), "
                                        "COTA (Z) și COD — identic cu punctele TopoLT.")},
        {.kind = ExportKind::Kml,
         .source = ExportSource::Results,
         .forms = {{OutputForm::Kmz, QStringLiteral(".kmz"), QStringLiteral("KMZ (comprimat)"),
                    QStringLiteral("KMZ")},
                   {OutputForm::Kml, QStringLiteral(".kml"), QStringLiteral("KML"),
                    QStringLiteral("KML")}},
         .button = QStringLiteral("🌍  Export KML / KMZ"),
         .needs_dxf_writer = false,
         .check = ExportCheck::PlaceablePoint,
         .title = QStringLiteral("Export KML/KMZ"),
         .error_title = QStringLiteral("Eroare KML/KMZ"),
         .dialog_title = QStringLiteral("Salvează KML / KMZ"),
         .default_name = QStringLiteral("puncte.kmz"),
         .status = QStringLiteral("Exportat: {file} ({points} puncte)"),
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
         .info = QStringLiteral("Salvat în:\n{path}\n\n  • {points} puncte (block PUNCT)\n"
                                "  • {lines} polilinii\n  • {polygons} poligoane\n\n"
                                "DXF-ul se deschide cu zoom pe entități.")},
    };
}

const FormEnding *ending_of(const ExportSpec &spec, const QString &lower_path)
{
    for (const FormEnding &f : spec.forms) {
        if (lower_path.endsWith(f.ending))
            return &f;
    }
    return nullptr;
}

} // namespace

const std::vector<ExportSpec> &export_specs()
{
    static const std::vector<ExportSpec> specs = make_specs();
    return specs;
}

const ExportSpec &export_spec(ExportKind kind)
{
    const std::vector<ExportSpec> &specs = export_specs();
    return *std::find_if(specs.begin(), specs.end(),
                         [kind](const ExportSpec &s) { return s.kind == kind; });
}

ExportKind export_kind_for_path(const QString &path)
{
    const QString lower = path.toLower();
    for (const ExportSpec &spec : export_specs()) {
        if (spec.source == ExportSource::Results && ending_of(spec, lower))
            return spec.kind;
    }
    return export_specs().front().kind;
}

OutputForm output_form_for_path(ExportKind kind, const QString &path)
{
    const ExportSpec &spec = export_spec(kind);
    const FormEnding *f = ending_of(spec, path.toLower());
    return f ? f->form : spec.forms.front().form;
}

OutputForm unnamed_output_form()
{
    return export_specs().front().forms.front().form;
}

TextForm text_form(OutputForm form)
{
    return form == OutputForm::Csv ? TextForm::Csv : TextForm::Txt;
}

KmlForm kml_form(OutputForm form)
{
    return form == OutputForm::Kml ? KmlForm::Kml : KmlForm::Kmz;
}

QString fill_export_text(const QString &text,
                         const std::vector<std::pair<QString, QString>> &values)
{
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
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
            if (f.form != unnamed_output_form())
                named.push_back(&f);
        }
    }
    std::sort(named.begin(), named.end(),
              [](const FormEnding *a, const FormEnding *b) { return a->ending < b->ending; });
    QStringList parts;
    for (const FormEnding *f : named)
        parts << f->ending + u' ' + f->cli_name;
    const FormEnding &other = export_specs().front().forms.front();
    parts << QStringLiteral("anything else ") + other.cli_name;
    return parts.join(QStringLiteral(", "));
}

} // namespace velamira
