#pragma once
// Converted points as placemarks for Google Earth: a KML 2.2 document, saved
// either as plain KML or as a KMZ archive holding it as "doc.kml".
#include "base/proj_transform.h"
#include "formats/result_source.h"
#include "points/result_record.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace velamira {

// One placemark: WGS84 degrees, height in metres, description possibly empty.
struct KmlExportPoint {
    QString name;
    double lat = 0;
    double lon = 0;
    std::optional<double> z; // unknown: the placemark has no altitude
    QString desc;
};

// Turns a Stereo70 point into WGS84, or nothing when it cannot be converted.
using StereoToWgs = std::function<std::optional<Point>(const Point &stereo)>;

// The WGS84 point of a result in `system` as a placemark takes it (see
// kml_export_points); nothing when it has none.
std::optional<Point> kml_wgs_point(const ResultRecord &result, const CoordinateSystem &system,
                                   const StereoToWgs &to_wgs);

// The placemarks for `results`, points in `system`. Stereo70 results take
// the WGS84 point they were converted from; one without it is turned back
// through `to_wgs`, and left out when that fails.
// WGS84 results are taken over unchanged (to_wgs is not used and may be
// empty). An unknown height stays unknown.
std::vector<KmlExportPoint> kml_export_points(const ResultList &results,
                                              const CoordinateSystem &system,
                                              const StereoToWgs &to_wgs);

// `text` with & < > " ' replaced by their XML character references.
QString kml_escape(const QString &text);
// The same, appended to `out` as UTF-8.
void append_kml_escaped(QByteArray &out, QStringView text);

// The KML document for `points` as UTF-8 bytes: lines joined by LF, no line
// feed after the last. The placemark icon is icon_host +
// "/mapfiles/kml/shapes/placemark_circle.png".
QByteArray _build_kml(const std::vector<KmlExportPoint> &points, const QString &icon_host);
// _build_kml's parts: the document up to the first placemark, and one
// placemark at `wgs` (longitude east, latitude north, height if known).
QByteArray kml_head(const QString &icon_host);
void append_kml_placemark(QByteArray &out, QStringView name, const Point &wgs, QStringView desc);

enum class KmlForm { Kml, Kmz };

// The document _build_kml makes of kml_export_points(results, system,
// to_wgs), written to `device` as write_kml() writes it, but made and saved
// chunk by chunk on every core: the document is never held whole. Sets
// *placed (may be null) to the placemarks written. `to_wgs` is called on one
// thread at a time.
bool write_results_kml(const ResultSource &results, const CoordinateSystem &system,
                       const StereoToWgs &to_wgs, const QString &icon_host, KmlForm form,
                       QIODevice *device, QString *error, std::size_t *placed);
inline bool write_results_kml(const ResultList &results, const CoordinateSystem &system,
                              const StereoToWgs &to_wgs, const QString &icon_host, KmlForm form,
                              QIODevice *device, QString *error, std::size_t *placed)
{
    return write_results_kml(ResultListSource(results), system, to_wgs, icon_host, form, device,
                             error, placed);
}

// A ZIP archive holding one deflated entry "doc.kml" with `document`, at
// zlib's compression `level` (1 fastest .. 9 smallest). False with a message
// in *error (may be null) when it cannot be made.
bool make_kmz(const QByteArray &document, QByteArray *archive, QString *error, int level = 6);

// Writes `document` (from _build_kml) to `device`, open for writing: as KML
// with the system's line ends (CR LF on Windows, LF elsewhere), or as KMZ with
// LF line ends. False with a message in *error (may be null) on failure.
bool write_kml(const QByteArray &document, KmlForm form, QIODevice *device, QString *error,
               int level = 6);
// Creates or overwrites the file at `path` in the form its name asks for
// (output_forms.h). An
// earlier file at the path stays whole when the write fails.
bool write_kml(const QByteArray &document, const QString &path, QString *error, int level = 6);

} // namespace velamira
