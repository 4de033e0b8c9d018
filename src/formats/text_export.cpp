#include "formats/text_export.h"

#include "formats/device_write.h"
#include "points/number_text.h"

#include <charconv>

namespace velamira {

namespace {

// Bytes gathered before they go to the device: large writes, bounded memory.
constexpr qsizetype CHUNK = 1 << 20;

void append_csv_field(QByteArray &out, const QString &text)
{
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

void append_txt_line(QByteArray &out, const ResultRecord &r, int decimals)
{
    out.append(r.name.toUtf8());
    out.append(' ');
    append_fixed(out, r.c1, decimals);
    out.append(' ');
    append_fixed(out, r.c2, decimals);
    out.append(' ');
    append_fixed(out, r.z, 3);
    if (!r.desc.isEmpty()) {
        out.append(' ');
        out.append(r.desc.toUtf8());
    }
    out.append('\n');
}

void append_csv_record(QByteArray &out, const ResultRecord &r, int decimals)
{
    append_csv_field(out, r.name);
    out.append(',');
    append_fixed(out, r.c1, decimals);
    out.append(',');
    append_fixed(out, r.c2, decimals);
    out.append(',');
    append_fixed(out, r.z, 3);
    out.append(',');
    append_csv_field(out, r.desc);
    out.append("\r\n");
}

} // namespace

TextForm text_form_for_path(const QString &path)
{
    return path.toLower().endsWith(QLatin1String(".csv")) ? TextForm::Csv : TextForm::Txt;
}

bool write_results_text(const ResultList &results, bool wgs_mode, TextForm form, QIODevice *device,
                        QString *error)
{
    const int decimals = wgs_mode ? 3 : 8;
    QByteArray out;
    out.reserve(CHUNK + 4096);
    if (form == TextForm::Csv)
        out.append(wgs_mode ? "Nume,Est_X,Nord_Y,Z,Descriere\r\n" : "Nume,Lat,Lon,Z,Descriere\r\n");
    for (const ResultRecord &r : results) {
        if (form == TextForm::Csv)
            append_csv_record(out, r, decimals);
        else
            append_txt_line(out, r, decimals);
        if (out.size() >= CHUNK) {
            if (!write_all(device, out, error))
                return false;
            out.resize(0); // keeps the capacity for the next chunk
        }
    }
    return write_all(device, out, error) && finish_device(device, error);
}

bool write_results_text(const ResultList &results, bool wgs_mode, const QString &path,
                        QString *error)
{
    const TextForm form = text_form_for_path(path);
    return write_to_path(
        path,
        [&](QIODevice *device, QString *inner) {
            return write_results_text(results, wgs_mode, form, device, inner);
        },
        error);
}

} // namespace velamira
