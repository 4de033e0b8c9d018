/*
 * Converts the points and path vertices of KML features to Stereo70, all or nothing: one position
 * that fails gives a null result and a message. kml_in_stereo sizes flat result arrays first, then
 * convert_range fills them by index, in one pass on the calling thread or in ranges spread over a
 * pool. One running index covers points, then line vertices, then polygon vertices. Each range
 * keeps its own outcome, and these are merged at the end in index order.
 */
#include "formats/kml_stereo.h"

#include "formats/device_write.h"
#include "formats/dxf_points.h"
#include "points/add_points.h"
#include "points/number_text.h"
#include "points/parallel_convert.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace velamira {

namespace {

// Position i of the features' points and path vertices, in that order.
struct Positions {
    std::size_t count() const { return features.points.size() + starts.back(); }

    const KmlPath &path(std::size_t k) const
    {
        return k < features.lines.size() ? features.lines[k]
                                         : features.polygons[k - features.lines.size()];
    }
    // The path that holds vertex j.
    std::size_t path_of(std::size_t j) const
    {
        // Entry k of starts is the first vertex of path k, and the last entry is the total. With
        // two lines of 3 and 2 vertices and a polygon of 4, starts is 0, 3, 5, 9; vertex 5 finds
        // the 9 at index 3, so k is 2, the first polygon.
        return std::size_t(std::upper_bound(starts.begin(), starts.end(), j) - starts.begin()) - 1;
    }

    const KmlFeatures &features;
    const std::vector<std::size_t> &starts;
};

// Below this many positions the conversion stays on the calling thread: PROJ
// takes as long to set up the operations of another thread as to convert
// about 150,000 positions.
constexpr std::size_t SHARED_CONVERSION_MIN = 250'000;

// The outcome of converting one range of positions.
struct RangeOutcome {
    std::size_t begin = 0;
    StereoBox box;
    // The maximum stands for no failure, since 0 is a valid index.
    std::size_t failed_at = std::numeric_limits<std::size_t>::max();
    QString error;
};

using ConvertOne = std::function<bool(double lon, double lat, ProjPoint &out, QString *why)>;

bool convert_position(const ConvertOne &convert, const QString &name, const KmlPosition &p,
                      ProjPoint &out, QString *error)
{
    static const CoordinateSystem &wgs84 = coordinate_system(SystemId::wgs84);
    QString why;
    if (!convert(p.lon, p.lat, out, &why))
        return fail(error, QStringLiteral("Coordonatele %1, %2 din „%3” nu pot fi convertite în "
                                          "Stereo70: %4")
                               .arg(coordinate_text(p.lon, wgs84), coordinate_text(p.lat, wgs84),
                                    name, why));
    return true;
}

// Converts positions [begin, end) into `out`, stopping at the first that fails.
void convert_range(const Positions &positions, const ConvertOne &convert, std::size_t begin,
                   std::size_t end, KmlInStereo &out, RangeOutcome &outcome)
{
    outcome.begin = begin;
    const std::vector<KmlPoint> &points = positions.features.points;
    std::size_t i = begin;
    for (; i < end && i < points.size(); ++i) {
        const KmlPoint &p = points[i];
        ProjPoint en;
        if (!convert_position(convert, p.name, p.position, en, &outcome.error)) {
            outcome.failed_at = i;
            return;
        }
        // The height becomes the COTA text; one too long for a DXF value
        // would be cut into another number.
        if (!height_fits_dxf(p.position.z)) {
            outcome.failed_at = i;
            outcome.error =
                QStringLiteral("Cota punctului „%1” este prea mare pentru un desen DXF.")
                    .arg(p.name);
            return;
        }
        out.points[i] = en;
        outcome.box.add(en.x, en.y);
    }
    // A range may end among the points; without this return the subtraction below could wrap
    // around, as both values are unsigned.
    if (i >= end)
        return;
    std::size_t j = i - points.size();
    std::size_t k = positions.path_of(j);
    for (; i < end; ++i, ++j) {
        // A loop rather than a single step, so that a path without vertices, whose two offsets are
        // equal, is passed over.
        while (j >= positions.starts[k + 1])
            ++k;
        const KmlPath &path = positions.path(k);
        ProjPoint en;
        if (!convert_position(convert, path.name, path.positions[j - positions.starts[k]], en,
                              &outcome.error)) {
            outcome.failed_at = i;
            return;
        }
        out.vertices[j] = {en.x, en.y};
        outcome.box.add(en.x, en.y);
    }
}

} // namespace

// The height is passed as unset, so a KML altitude has no part in the conversion. East goes to x
// and north to y; on failure east_north keeps its old value.
bool TransformationToStereo::convert(const Transformation &t, double lon, double lat,
                                     ProjPoint &east_north, QString *error)
{
    Point out;
    if (!t.convert({lon, lat, {}}, out, error))
        return false;
    east_north = {out.east, out.north};
    return true;
}

std::shared_ptr<KmlInStereo> kml_in_stereo(const KmlFeatures &features,
                                           const WgsToStereo &to_stereo, QString *error)
{
    auto out = std::make_shared<KmlInStereo>();
    out->line_count = features.lines.size();
    // Lines before polygons: Positions::path relies on this order to tell them apart by index.
    for (const auto *paths : {&features.lines, &features.polygons})
        for (const KmlPath &path : *paths)
            out->starts.push_back(out->starts.back() + path.positions.size());
    // Full size before any conversion, because threads write to separate slots and a vector that
    // grew meanwhile would move them.
    out->points.resize(features.points.size());
    out->vertices.resize(out->starts.back());
    const Positions positions{features, out->starts};

    std::vector<RangeOutcome> outcomes;
    // Only a TransformationToStereo can be rebuilt for another thread's converter; target gives
    // null for any other callable, which then runs on the calling thread whatever the count.
    const auto *wrapped = to_stereo.target<TransformationToStereo>();
    if (wrapped && positions.count() >= SHARED_CONVERSION_MIN) {
        std::mutex mutex;
        ParallelConverter pool;
        pool.for_ranges(wrapped->transformation.engine(), positions.count(),
                        [&](const Converter &c, std::size_t begin, std::size_t end) {
                            const Transformation here = wrapped->transformation.on(c);
                            const ConvertOne convert = [&here](double lon, double lat,
                                                               ProjPoint &en, QString *why) {
                                return TransformationToStereo::convert(here, lon, lat, en, why);
                            };
                            RangeOutcome outcome;
                            convert_range(positions, convert, begin, end, *out, outcome);
                            // Only the list of outcomes needs the lock; the ranges write to
                            // different elements of the result.
                            const std::lock_guard lock(mutex);
                            outcomes.push_back(std::move(outcome));
                        });
    } else {
        outcomes.emplace_back();
        convert_range(positions, to_stereo, 0, positions.count(), *out, outcomes.back());
    }
    // Ranges finish in any order. Sorting by begin makes the reported error the one of the
    // earliest failed range, not of the thread that ended first.
    std::sort(outcomes.begin(), outcomes.end(),
              [](const RangeOutcome &a, const RangeOutcome &b) { return a.begin < b.begin; });
    for (const RangeOutcome &outcome : outcomes) {
        if (!outcome.error.isEmpty() ||
            outcome.failed_at != std::numeric_limits<std::size_t>::max()) {
            fail(error, outcome.error);
            return nullptr;
        }
        out->box.add(outcome.box);
    }
    return out;
}

} // namespace velamira
