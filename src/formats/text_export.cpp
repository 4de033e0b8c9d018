#include "formats/text_export.h"

#include "formats/device_write.h"
#include "formats/output_forms.h"
#include "points/number_text.h"

#include <charconv>
#include <utility>

namespace velamira {

namespace {

// Bytes gathered before they go to the device: large writes, bounded memory.
constexpr qsizetype CHUNK = 1 << 20;

void append_utf8(QByteArray &out, QStringView text)
{
    if (!text.isEmpty())
        out.append(text.toUtf8());
}

void append_csv_field(QByteArray &out, QStringView text)
{
    // Point numbers and most names are plain ASCII that needs no quotes.
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u',' || u == u'"' || u == u'\r' || u == u'\n') {
            plain = false;
            break;
        }
    }
    if (plain) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char *p = out.data() + at;
        for (const QChar c : text)
            *p++ = char(c.unicode());
        return;
    }
    const QByteArray bytes = text.toUtf8();
    const bool quote =
        bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n');
    if (!quote) {
        out.append(bytes);
        return;
    }
    out.append('"');
    for (const char c : bytes) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

// Writes the three numbers of a result after `separator`s into `line`, which
// has room for them; returns the end, or nullptr when one needs the long
// form.
char *write_numbers(char *line, char separator, double c1, double c2, double z, int decimals)
{
    char *p = line;
    for (const auto &[value, places] :
         {std::pair{c1, decimals}, {c2, decimals}, {z, HEIGHT_DECIMALS}}) {
        *p++ = separator;
        p = write_fixed(p, value, places);
        if (!p)
            return nullptr;
    }
    return p;
}

// The numbers as above, appended to `out`.
void append_numbers(QByteArray &out, char separator, double c1, double c2, double z, int decimals)
{
    char line[3 * 65];
    if (const char *end = write_numbers(line, separator, c1, c2, z, decimals)) {
        out.append(line, end - line);
        return;
    }
    for (const auto &[value, places] :
         {std::pair{c1, decimals}, {c2, decimals}, {z, HEIGHT_DECIMALS}}) {
        out.append(separator);
        append_fixed(out, value, places);
    }
}

} // namespace

QByteArray text_header(TextForm form, const CoordinateSystem &system)
{
    if (form != TextForm::Csv)
        return {};
    return QByteArray("Nume,") + system.axes[0].csv_label + ',' + system.axes[1].csv_label +
           ",Z,Descriere\r\n";
}

void append_result_text(QByteArray &out, TextForm form, const CoordinateSystem &system,
                        QStringView name, const Point &point, QStringView desc)
{
    const double c1 = point.shown(system, 0);
    const double c2 = point.shown(system, 1);
    const double z = written_height(point);
    if (form == TextForm::Csv) {
        append_csv_field(out, name);
        append_numbers(out, ',', c1, c2, z, system.decimals);
        out.append(',');
        append_csv_field(out, desc);
        out.append("\r\n");
        return;
    }
    append_utf8(out, name);
    append_numbers(out, ' ', c1, c2, z, system.decimals);
    if (!desc.isEmpty()) {
        out.append(' ');
        append_utf8(out, desc);
    }
    out.append('\n');
}

bool write_results_text(const ResultList &results, const CoordinateSystem &system, TextForm form,
                        QIODevice *device, QString *error)
{
    QByteArray out;
    out.reserve(CHUNK + 4096);
    out.append(text_header(form, system));
    for (const ResultRecord &r : results) {
        append_result_text(out, form, system, r.name, r.point, r.desc);
        if (out.size() >= CHUNK) {
            if (!write_all(device, out, error))
                return false;
            out.resize(0); // keeps the capacity for the next chunk
        }
    }
    return write_all(device, out, error) && finish_device(device, error);
}

bool write_results_text(const ResultList &results, const CoordinateSystem &system,
                        const QString &path, QString *error)
{
    const TextForm form = text_form(output_form_for_path(ExportKind::Text, path));
    return write_to_path(
        path,
        [&](QIODevice *device, QString *inner) {
            return write_results_text(results, system, form, device, inner);
        },
        error);
}

} // namespace velamira
