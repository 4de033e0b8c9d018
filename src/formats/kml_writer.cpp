/*
 * Turns converted points into KML placemarks and saves documents as KML or KMZ. The document can
 * be built whole in memory by _build_kml() or streamed by write_results_kml(); both use the same
 * head, placemark and tail pieces, so they agree on the content. kml_wgs_point() decides for both
 * routes which WGS84 position a result gets, if it has one. Saving goes through
 * write_kml_document(), whose body makers run on several threads and append to the buffer they are
 * given, so what they share, such as `to_wgs`, needs a lock.
 */
#include "formats/kml_writer.h"

#include "formats/device_write.h"
#include "formats/kml_stream.h"
#include "formats/output_forms.h"
#include "formats/plain_ascii.h"
#include "points/number_text.h"

#include <QBuffer>
#include <algorithm>
#include <mutex>

namespace velamira {

namespace {

// The lambda and the switch must list the same characters. The fallback starts again from the
// beginning of the text, so it relies on append_plain_ascii() having added nothing when it returns
// false. Escaping byte by byte is sound in UTF-8, where the bytes of a multi-byte character are
// all 0x80 or above.
void append_escaped(QByteArray &out, QStringView text)
{
    if (append_plain_ascii(out, text, [](char16_t u) {
            return u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'';
        }))
        return;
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

// Pieces of a whole document deflated on every core.
constexpr qsizetype DOCUMENT_PIECE = 4 << 20;
// Results per chunk of a streamed document.
constexpr std::size_t RESULTS_CHUNK = 8192;
// Closes the Document and kml elements that kml_head() leaves open.
const QByteArray KML_TAIL = QByteArrayLiteral("</Document></kml>");

} // namespace

// An empty `to_wgs` is tested before use, since calling an empty std::function throws.
std::optional<Point> kml_wgs_point(const ResultRecord &r, const CoordinateSystem &system,
                                   const StereoToWgs &to_wgs)
{
    // A Stereo70 result keeps the WGS84 point it came from: turning it
    // back could refuse a point near the grid's edge that converted.
    return system.geographic ? std::optional<Point>(r.point)
           : r.source        ? r.source
           : to_wgs          ? to_wgs(r.point)
                             : std::nullopt;
}

// Results without a WGS84 point are skipped, so the list can be shorter than `results` and its
// indexes need not match.
std::vector<KmlExportPoint> kml_export_points(const ResultList &results,
                                              const CoordinateSystem &system,
                                              const StereoToWgs &to_wgs)
{
    std::vector<KmlExportPoint> points;
    points.reserve(results.size());
    for (const ResultRecord &r : results) {
        if (const std::optional<Point> wgs = kml_wgs_point(r, system, to_wgs))
            points.push_back({r.name, wgs->north, wgs->east, wgs->height, r.desc});
    }
    return points;
}

void append_kml_escaped(QByteArray &out, QStringView text)
{
    append_escaped(out, text);
}

QString kml_escape(const QString &text)
{
    QByteArray out;
    append_escaped(out, text);
    return QString::fromUtf8(out);
}

// The style id "topo" is what append_kml_placemark() refers to in its styleUrl; change both
// together. The host is escaped because it is inserted as XML text.
QByteArray kml_head(const QString &icon_host)
{
    QByteArray out;
    out.append(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
        "<Document>\n"
        "<name>VelaMira \xC2\xB7 puncte</name>\n"
        "<Style id=\"topo\"><IconStyle><color>ff8f9e2f</color><scale>0.9</scale><Icon><href>");
    append_escaped(out, icon_host + QStringLiteral("/mapfiles/kml/shapes/placemark_circle.png"));
    out.append("</href></Icon></IconStyle><LabelStyle><scale>0.8</scale></LabelStyle></Style>\n");
    return out;
}

void append_kml_placemark(QByteArray &out, QStringView name, const Point &wgs, QStringView desc)
{
    out.append("<Placemark>\n<name>");
    append_escaped(out, name);
    out.append("</name>\n<styleUrl>#topo</styleUrl>\n");
    if (!desc.isEmpty()) {
        out.append("<description>");
        append_escaped(out, desc);
        out.append("</description>\n");
    }
    const int decimals = coordinate_system(SystemId::wgs84).decimals;
    out.append("<Point><coordinates>");
    // KML wants longitude before latitude, hence east first.
    append_fixed(out, wgs.east, decimals);
    out.append(',');
    append_fixed(out, wgs.north, decimals);
    // An unknown height leaves out the third value; writing 0 would state a height nobody
    // measured.
    if (wgs.height) {
        out.append(',');
        append_fixed(out, *wgs.height, HEIGHT_DECIMALS);
    }
    out.append("</coordinates></Point>\n</Placemark>\n");
}

QByteArray _build_kml(const std::vector<KmlExportPoint> &points, const QString &icon_host)
{
    QByteArray out = kml_head(icon_host);
    // Room for about 200 bytes a point, so 1000 points reserve 201024; longer texts still fit, at
    // the cost of a reallocation.
    out.reserve(qsizetype(points.size()) * 200 + 1024);
    for (const KmlExportPoint &p : points)
        append_kml_placemark(out, p.name, Point{p.lon, p.lat, p.z}, p.desc);
    out.append(KML_TAIL);
    return out;
}

bool write_results_kml(const ResultSource &results, const CoordinateSystem &system,
                       const StereoToWgs &to_wgs, const QString &icon_host, KmlForm form,
                       QIODevice *device, QString *error, std::size_t *placed)
{
    // Turning a point back to WGS84 may go through PROJ, which serves one
    // thread at a time; results taken as they are need no lock.
    std::mutex proj;
    // Stays empty when `to_wgs` is empty, so that kml_wgs_point() still sees there is no
    // conversion. A wrapper around an empty function would pass that test and throw when called.
    StereoToWgs locked;
    if (to_wgs)
        locked = [&](const Point &stereo) {
            std::lock_guard lock(proj);
            return to_wgs(stereo);
        };
    return write_kml_document(
        device, form, 6, kml_head(icon_host), results.size(), RESULTS_CHUNK,
        [&](std::size_t begin, std::size_t end, QByteArray &out, std::size_t &placemarks) {
            // Each chunk has its own scratch record, as chunks are made on several threads. `r`
            // may refer to it, so it is used up before the next at().
            ResultRecord scratch;
            for (std::size_t i = begin; i < end; ++i) {
                const ResultRecord &r = results.at(i, scratch);
                if (const std::optional<Point> wgs = kml_wgs_point(r, system, locked)) {
                    append_kml_placemark(out, r.name, *wgs, r.desc);
                    // Counts only what was written, so *placed can be below results.size().
                    ++placemarks;
                }
            }
        },
        KML_TAIL, placed, error);
}

// `archive` must not be null or the same object as `document`, because it is cleared before
// `document` is read.
bool make_kmz(const QByteArray &document, QByteArray *archive, QString *error, int level)
{
    archive->clear();
    QBuffer buffer(archive);
    buffer.open(QIODevice::WriteOnly);
    return write_kml(document, KmlForm::Kmz, &buffer, error, level);
}

bool write_kml(const QByteArray &document, KmlForm form, QIODevice *device, QString *error,
               int level)
{
    // Rounds up: 9 MiB makes three pieces of 4, 4 and 1 MiB. An empty document makes none, yet the
    // empty tail is still written, which lets a KMZ be completed.
    const std::size_t pieces = std::size_t((document.size() + DOCUMENT_PIECE - 1) / DOCUMENT_PIECE);
    return write_kml_document(
        device, form, level, {}, pieces, 1,
        [&](std::size_t begin, std::size_t, QByteArray &out, std::size_t &) {
            // With one piece per chunk, `begin` is the piece's index. A cut may fall inside a tag
            // or a character, which does no harm because the pieces are written back to back in
            // order.
            out.append(QByteArrayView(document)
                           .sliced(qsizetype(begin) * DOCUMENT_PIECE)
                           .first(std::min(DOCUMENT_PIECE,
                                           document.size() - qsizetype(begin) * DOCUMENT_PIECE)));
        },
        {}, nullptr, error);
}

bool write_kml(const QByteArray &document, const QString &path, QString *error, int level)
{
    // The form is settled from the file name first; the lambda then reports the outcome of the
    // write, and its message, to write_to_path().
    const KmlForm form = kml_form(output_form_for_path(ExportKind::Kml, path));
    return write_to_path(
        path,
        [&](QIODevice *device, QString *inner) {
            return write_kml(document, form, device, inner, level);
        },
        error);
}

} // namespace velamira
