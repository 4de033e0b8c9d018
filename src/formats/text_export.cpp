/*
 * Formats results as text lines or CSV records in a byte buffer and sends it to a device in large
 * pieces. The overloads converge on one loop: lists are wrapped in a ResultListSource, and the
 * path versions reach the device through write_to_path. That loop puts text_header first, then
 * calls append_result_text for each result. Header and rows must be given the same form, system
 * and axis order, or the labels would not match the columns.
 */
#include "formats/text_export.h"

#include "formats/device_write.h"
#include "formats/output_forms.h"
#include "formats/plain_ascii.h"
#include "points/number_text.h"

#include <algorithm>
#include <charconv>
#include <optional>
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

// A field of a CSV record whose fields are separated by `separator`.
void append_csv_field(QByteArray &out, QStringView text, char separator)
{
    // On failure this has appended nothing, so the slower path below can start over. It fails for
    // non-ASCII text too, which may still need no quotes.
    if (append_plain_ascii(out, text, [separator](char16_t u) {
            return u == char16_t(separator) || u == u'"' || u == u'\r' || u == u'\n';
        }))
        return;
    // Searching the UTF-8 bytes is enough: the bytes of a non-ASCII character are all 0x80 or
    // above and cannot be mistaken for a separator, quote or line end.
    const QByteArray bytes = text.toUtf8();
    const bool quote = bytes.contains(separator) || bytes.contains('"') || bytes.contains('\r') ||
                       bytes.contains('\n');
    if (!quote) {
        out.append(bytes);
        return;
    }
    out.append('"');
    // Quotes inside the field are doubled: a"b;c is written as "a""b;c".
    for (const char c : bytes) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

// Writes the numbers of a result after `separator`s into `line`, which has
// room for them; returns the end, or nullptr when one needs the long form.
// An unknown height leaves its field empty.
char *write_numbers(char *line, char separator, double c1, double c2, std::optional<double> z,
                    int decimals)
{
    char *p = line;
    for (const double value : {c1, c2}) {
        *p++ = separator;
        p = write_fixed(p, value, decimals);
        if (!p)
            return nullptr;
    }
    *p++ = separator;
    // The separator is already written, so an unknown height leaves the line ending in it;
    // append_result_text relies on this for TXT.
    return z ? write_fixed(p, *z, HEIGHT_DECIMALS) : p;
}

// The numbers as above, appended to `out`.
void append_numbers(QByteArray &out, char separator, double c1, double c2, std::optional<double> z,
                    int decimals)
{
    // Room for three numbers at 65 bytes each, separator included. write_fixed is not told the
    // size, so its output has to fit.
    char line[3 * 65];
    // Nothing reaches the output until all the numbers fit the short form; after a nullptr the
    // partial line is dropped and the loop below writes them again from the start.
    if (const char *end = write_numbers(line, separator, c1, c2, z, decimals)) {
        out.append(line, end - line);
        return;
    }
    for (const double value : {c1, c2}) {
        out.append(separator);
        append_fixed(out, value, decimals);
    }
    out.append(separator);
    if (z)
        append_fixed(out, *z, HEIGHT_DECIMALS);
}

} // namespace

QByteArray text_header(TextForm form, const CoordinateSystem &system, AxisOrder order)
{
    if (form == TextForm::Txt)
        return {};
    const char sep = form == TextForm::CsvExcel ? ';' : ',';
    // Only a projected system swaps its axes; a geographic one keeps its first axis first whatever
    // order is asked. The other label is then 1 - first.
    const int first = !system.geographic && order == AxisOrder::north_east ? 1 : 0;
    // The UTF-8 byte order mark lets Excel recognise the encoding, so that letters outside ASCII
    // show correctly.
    QByteArray out = form == TextForm::CsvExcel ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return out + "Nume" + sep + system.axes[first].csv_label + sep +
           system.axes[1 - first].csv_label + sep + 'Z' + sep + "Descriere\r\n";
}

void append_result_text(QByteArray &out, TextForm form, const CoordinateSystem &system,
                        QStringView name, const Point &point, QStringView desc, AxisOrder order)
{
    const double c1 = written_value(point, system, order, 0);
    const double c2 = written_value(point, system, order, 1);
    const std::optional<double> z = point.height;
    if (form == TextForm::Csv) {
        append_csv_field(out, name, ',');
        append_numbers(out, ',', c1, c2, z, system.decimals);
        out.append(',');
        append_csv_field(out, desc, ',');
        out.append("\r\n");
        return;
    }
    if (form == TextForm::CsvExcel) {
        append_csv_field(out, name, ';');
        // Marks where the numbers start so that the replacement below spares the name: "P.1" keeps
        // its point while 12.50 becomes 12,50.
        const qsizetype numbers_at = out.size();
        append_numbers(out, ';', c1, c2, z, system.decimals);
        // The numbers hold no other point than their decimal one.
        std::replace(out.begin() + numbers_at, out.end(), '.', ',');
        out.append(';');
        append_csv_field(out, desc, ';');
        out.append("\r\n");
        return;
    }
    append_utf8(out, name);
    append_numbers(out, ' ', c1, c2, z, system.decimals);
    // Removes the separator append_numbers left for the missing height. With a description it
    // stays, giving two spaces in a row that mark the empty field.
    if (!z && desc.isEmpty())
        out.chop(1); // no empty height field at the end of a line
    if (!desc.isEmpty()) {
        out.append(' ');
        append_utf8(out, desc);
    }
    out.append('\n');
}

bool write_results_text(const ResultList &results, const CoordinateSystem &system, TextForm form,
                        QIODevice *device, QString *error, AxisOrder order)
{
    return write_results_text(ResultListSource(results), system, form, device, error, order);
}

bool write_results_text(const ResultSource &results, const CoordinateSystem &system, TextForm form,
                        QIODevice *device, QString *error, AxisOrder order)
{
    QByteArray out;
    // The margin above CHUNK takes the record that crosses the limit, usually without growing the
    // buffer.
    out.reserve(CHUNK + 4096);
    out.append(text_header(form, system, order));
    ResultRecord scratch;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // The reference may point into scratch, so it is good only until the next call of at().
        const ResultRecord &r = results.at(i, scratch);
        append_result_text(out, form, system, r.name, r.point, r.desc, order);
        if (out.size() >= CHUNK) {
            if (!write_all(device, out, error))
                return false;
            out.resize(0); // keeps the capacity for the next chunk
        }
    }
    // Sends what is left after the last full chunk, which with no results is just the header;
    // finish_device runs only if that write succeeded.
    return write_all(device, out, error) && finish_device(device, error);
}

bool write_results_text(const ResultList &results, const CoordinateSystem &system,
                        const QString &path, QString *error, AxisOrder order)
{
    // The path alone cannot ask for the Excel form: ".csv" gives plain CSV and endings the text
    // export does not list give TXT.
    return write_results_text(ResultListSource(results), system,
                              text_form(output_form_for_path(ExportKind::Text, path)), path, error,
                              order);
}

bool write_results_text(const ResultSource &results, const CoordinateSystem &system, TextForm form,
                        const QString &path, QString *error, AxisOrder order)
{
    return write_to_path(
        path,
        [&](QIODevice *device, QString *inner) {
            // The device version reports into inner, the error string that write_to_path supplies,
            // not straight into the caller's.
            return write_results_text(results, system, form, device, inner, order);
        },
        error);
}

} // namespace velamira
