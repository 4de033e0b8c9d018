#pragma once
// Reading the points, polylines and polygons of a KML document or a KMZ
// archive, for instance a project drawn in Google Earth.
//
// The text is decoded as UTF-8 (ill-formed bytes become U+FFFD), every
// default-namespace declaration xmlns="..." and every element prefix is
// removed, so that documents with or without the KML namespace and with
// prefixed extension elements are read alike, and the result is parsed as XML.
// The parser never reads a DTD nor expands an entity: a document that declares
// entities is refused.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velamira {

// One position of a coordinates text: WGS84 degrees as the file gives them,
// z = 0 when the file gives none.
struct KmlPosition {
    double lon = 0;
    double lat = 0;
    double z = 0;
};

// The height a position gives: Google Earth writes 0 for a place without
// an altitude, so 0 is as unknown as a missing height.
inline std::optional<double> kml_height(const KmlPosition &p)
{
    return p.z != 0 ? std::optional<double>(p.z) : std::nullopt;
}

// The name is the enclosing placemark's, trimmed; empty when it has none.
struct KmlPoint {
    QString name;
    KmlPosition position;
};

struct KmlPath {
    QString name;
    std::vector<KmlPosition> positions; // at least one
};

// Everything in document order.
struct KmlFeatures {
    std::vector<KmlPoint> points;  // the first position of each Point
    std::vector<KmlPath> lines;    // each LineString
    std::vector<KmlPath> polygons; // the outer boundary of each Polygon
};

// Bounds that keep a hostile file from exhausting memory. Sizes are counted
// while reading and inflating; sizes declared in a ZIP are never trusted.
struct KmlReadLimits {
    qint64 max_text_bytes = qint64(512) << 20; // the document, plain or inflated
    qint64 max_entries = 65535;                // entries of a KMZ archive
    // What reading one document may hold at once: its text (and the archive
    // while it is inflated), the XML tree and the features read from it. A
    // project of a million points and ten thousand polylines (120 MB) needs
    // about 470 MiB; a text of tiny elements, up to sixteen times its size.
    qint64 max_document_bytes = qint64(640) << 20;
};

// The positions of a coordinates text (UTF-8): whitespace-separated tokens of
// lon,lat or lon,lat,z (further parts ignored), each part a decimal number
// with a point; a token that does not fit is skipped. The reading stops after
// the first `most` positions.
std::vector<KmlPosition> kml_coords(std::string_view text, size_t most = SIZE_MAX);
std::vector<KmlPosition> kml_coords(QStringView text, size_t most = SIZE_MAX);

// The features of a KML document given as raw bytes (any encoding declaration
// is ignored: the bytes are read as UTF-8). Consumes `bytes`, which is
// rewritten in place. Nothing, with a message in *error (may be null), when
// the text is not well-formed XML or its reading would take more memory than
// limits.max_document_bytes.
std::optional<KmlFeatures> parse_kml_document(QByteArray bytes, QString *error,
                                              const KmlReadLimits &limits = {});

// The document inside a KMZ archive: the entry "doc.kml" when there is one,
// else the first entry, in directory order, whose name ends in ".kml" in any
// letter case.
std::optional<QByteArray> read_kmz_document(const QByteArray &archive, QString *error,
                                            const KmlReadLimits &limits = {});

// Reads `device` (open for reading) to its end, as a KMZ archive when `kmz`,
// else as a KML document.
std::optional<KmlFeatures> parse_kml(QIODevice *device, bool kmz, QString *error,
                                     const KmlReadLimits &limits = {});

// The file at `path`: a KMZ archive when the path, in lower case, ends in
// ".kmz", else a KML document. Nothing, with a message, when the file cannot
// be read, the archive holds no KML document or the text is not well-formed.
std::optional<KmlFeatures> _parse_kml_file(const QString &path, QString *error,
                                           const KmlReadLimits &limits = {});

} // namespace velamira
