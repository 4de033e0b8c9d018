/*
 * Runs the KML reader on bytes held in memory and judges the outcome. The two read functions turn
 * input into a KmlReading under the same small limits, check_kml_reading tests one reading by
 * itself, and same_kml_reading compares two. A broken rule ends in fuzz_check, which stops the
 * process.
 */
#include "kml_reading.h"

#include <QBuffer>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velamira {

namespace {

bool finite(const KmlPosition &p)
{
    return std::isfinite(p.lon) && std::isfinite(p.lat) && std::isfinite(p.z);
}

// Compares bytes, not numbers: 0.0 and -0.0 count as different, and a NaN equals another with the
// same bits.
bool same_position(const KmlPosition &x, const KmlPosition &y)
{
    return std::memcmp(&x, &y, sizeof x) == 0;
}

bool same_paths(const std::vector<KmlPath> &x, const std::vector<KmlPath> &y)
{
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].name != y[i].name || x[i].positions.size() != y[i].positions.size())
            return false;
        for (size_t k = 0; k < x[i].positions.size(); ++k)
            if (!same_position(x[i].positions[k], y[i].positions[k]))
                return false;
    }
    return true;
}

} // namespace

// Unlike assert, this still acts in a build with NDEBUG defined.
void fuzz_check(bool condition)
{
    if (!condition)
        std::abort();
}

KmlReadLimits fuzz_kml_limits()
{
    KmlReadLimits limits;
    // Shifting by 20 multiplies by 1048576, so this is 4194304 bytes.
    limits.max_text_bytes = qint64(4) << 20;
    limits.max_entries = 1000;
    limits.max_document_bytes = qint64(16) << 20;
    return limits;
}

KmlReading read_kml_text(const QByteArray &text)
{
    KmlReading r;
    r.features = parse_kml_document(text, &r.error, fuzz_kml_limits());
    return r;
}

KmlReading read_kml_device(const QByteArray &bytes, bool kmz)
{
    // QBuffer works on the array it is pointed at and does not own it, so the copy must be
    // declared before the buffer and outlive it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    KmlReading r;
    r.features = parse_kml(&buffer, kmz, &r.error, fuzz_kml_limits());
    return r;
}

void check_kml_reading(const KmlReading &reading)
{
    if (!reading.features) {
        fuzz_check(!reading.error.isEmpty());
        return;
    }
    for (const KmlPoint &p : reading.features->points)
        fuzz_check(finite(p.position));
    // The list holds pointers because a list of the vectors themselves would copy them.
    for (const auto *paths : {&reading.features->lines, &reading.features->polygons}) {
        for (const KmlPath &path : *paths) {
            fuzz_check(!path.positions.empty());
            for (const KmlPosition &p : path.positions)
                fuzz_check(finite(p));
        }
    }
}

bool same_kml_reading(const KmlReading &x, const KmlReading &y)
{
    if (x.features.has_value() != y.features.has_value())
        return false;
    // Both are refusals here, so only the messages are left to compare.
    if (!x.features)
        return x.error == y.error;
    const KmlFeatures &a = *x.features;
    const KmlFeatures &b = *y.features;
    if (a.points.size() != b.points.size())
        return false;
    for (size_t i = 0; i < a.points.size(); ++i)
        if (a.points[i].name != b.points[i].name ||
            !same_position(a.points[i].position, b.points[i].position))
            return false;
    return same_paths(a.lines, b.lines) && same_paths(a.polygons, b.polygons);
}

} // namespace velamira
