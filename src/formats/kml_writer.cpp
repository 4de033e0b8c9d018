#include "formats/kml_writer.h"

#include "formats/device_write.h"
#include "formats/output_forms.h"
#include "formats/zip_reason.h"
#include "points/number_text.h"

#include <charconv>
#include <ctime>
#include <zip.h>

namespace velamira {

namespace {

void append_escaped(QByteArray &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"': out.append("&quot;"); break;
        case '\'': out.append("&#x27;"); break;
        default: out.append(c);
        }
    }
}

} // namespace

std::vector<KmlExportPoint> kml_export_points(const ResultList &results,
                                              const CoordinateSystem &system,
                                              const StereoToWgs &to_wgs)
{
    std::vector<KmlExportPoint> points;
    points.reserve(results.size());
    for (const ResultRecord &r : results) {
        // A Stereo70 result keeps the WGS84 point it came from: turning it
        // back could refuse a point near the grid's edge that converted.
        const std::optional<Point> wgs = system.geographic ? std::optional<Point>(r.point)
                                         : r.source        ? r.source
                                         : to_wgs          ? to_wgs(r.point)
                                                           : std::nullopt;
        if (wgs)
            points.push_back({r.name, wgs->north, wgs->east, wgs->height, r.desc});
    }
    return points;
}

void append_kml_escaped(QByteArray &out, const QString &text)
{
    append_escaped(out, text);
}

QString kml_escape(const QString &text)
{
    QByteArray out;
    append_escaped(out, text);
    return QString::fromUtf8(out);
}

QByteArray _build_kml(const std::vector<KmlExportPoint> &points, const QString &icon_host)
{
    QByteArray out;
    out.reserve(qsizetype(points.size()) * 200 + 1024);
    out.append(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
        "<Document>\n"
        "<name>VelaMira \xC2\xB7 puncte</name>\n"
        "<Style id=\"topo\"><IconStyle><color>ff8f9e2f</color><scale>0.9</scale><Icon><href>");
    append_escaped(out, icon_host + QStringLiteral("/mapfiles/kml/shapes/placemark_circle.png"));
    out.append("</href></Icon></IconStyle><LabelStyle><scale>0.8</scale></LabelStyle></Style>\n");
    const CoordinateSystem &wgs84 = coordinate_system(SystemId::wgs84);
    for (const KmlExportPoint &p : points) {
        out.append("<Placemark>\n<name>");
        append_escaped(out, p.name);
        out.append("</name>\n<styleUrl>#topo</styleUrl>\n");
        if (!p.desc.isEmpty()) {
            out.append("<description>");
            append_escaped(out, p.desc);
            out.append("</description>\n");
        }
        out.append("<Point><coordinates>");
        append_fixed(out, p.lon, wgs84.decimals);
        out.append(',');
        append_fixed(out, p.lat, wgs84.decimals);
        if (p.z) {
            out.append(',');
            append_fixed(out, *p.z, HEIGHT_DECIMALS);
        }
        out.append("</coordinates></Point>\n</Placemark>\n");
    }
    out.append("</Document></kml>");
    return out;
}

bool make_kmz(const QByteArray &document, QByteArray *archive, QString *error, int level)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!target) {
        const QString why = zip_reason(&ze);
        zip_error_fini(&ze);
        return fail(error, QStringLiteral("Arhiva KMZ nu poate fi creată: %1").arg(why));
    }
    zip_t *za = zip_open_from_source(target, ZIP_TRUNCATE, &ze);
    if (!za) {
        const QString why = zip_reason(&ze);
        zip_error_fini(&ze);
        zip_source_free(target);
        return fail(error, QStringLiteral("Arhiva KMZ nu poate fi creată: %1").arg(why));
    }
    zip_error_fini(&ze);
    // Kept alive after zip_close, which writes the finished archive into it.
    zip_source_keep(target);

    QString failure;
    zip_source_t *entry =
        zip_source_buffer(za, document.constData(), zip_uint64_t(document.size()), 0);
    const zip_int64_t index = entry ? zip_file_add(za, "doc.kml", entry, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        failure = zip_reason(za);
        if (entry)
            zip_source_free(entry);
    } else if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE,
                                        zip_uint32_t(level)) < 0 ||
               zip_file_set_mtime(za, zip_uint64_t(index), std::time(nullptr), 0) < 0) {
        failure = zip_reason(za);
    }
    if (!failure.isEmpty()) {
        zip_discard(za);
        zip_source_free(target);
        return fail(error, QStringLiteral("Arhiva KMZ nu poate fi creată: %1").arg(failure));
    }
    if (zip_close(za) < 0) {
        failure = zip_reason(za);
        zip_discard(za);
        zip_source_free(target);
        return fail(error, QStringLiteral("Arhiva KMZ nu poate fi creată: %1").arg(failure));
    }

    bool ok = zip_source_open(target) == 0;
    if (ok) {
        zip_stat_t st;
        zip_stat_init(&st);
        ok = zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
        if (ok) {
            archive->resize(qsizetype(st.size));
            ok = zip_source_read(target, archive->data(), st.size) == zip_int64_t(st.size);
        }
        zip_source_close(target);
    }
    if (!ok)
        failure = zip_reason(zip_source_error(target));
    zip_source_free(target);
    if (!ok)
        return fail(error, QStringLiteral("Arhiva KMZ nu poate fi creată: %1").arg(failure));
    return true;
}

bool write_kml(const QByteArray &document, KmlForm form, QIODevice *device, QString *error,
               int level)
{
    if (form == KmlForm::Kmz) {
        QByteArray archive;
        return make_kmz(document, &archive, error, level) && write_all(device, archive, error) &&
               finish_device(device, error);
    }
#if defined(Q_OS_WIN)
    QByteArray text = document;
    text.replace("\n", "\r\n");
    return write_all(device, text, error) && finish_device(device, error);
#else
    return write_all(device, document, error) && finish_device(device, error);
#endif
}

bool write_kml(const QByteArray &document, const QString &path, QString *error, int level)
{
    const KmlForm form = kml_form(output_form_for_path(ExportKind::Kml, path));
    return write_to_path(
        path,
        [&](QIODevice *device, QString *inner) {
            return write_kml(document, form, device, inner, level);
        },
        error);
}

} // namespace velamira
