#pragma once
// A point in one of the coordinate systems, with its height when known.
#include "points/coordinate_system.h"

#include <optional>

namespace velamira {

// `east` is the longitude (degrees) or the easting (metres), `north` the
// latitude or the northing: the order PROJ uses for display. Which system
// the numbers are in is known from where the point is (a conversion's source
// or target system). An unknown height is no height, not 0.
struct Point {
    double east = 0;
    double north = 0;
    std::optional<double> height;

    double value(AxisRole role) const { return role == AxisRole::east ? east : north; }
    // The value of `system`'s axis shown at `index` (0 or 1).
    double shown(const CoordinateSystem &system, int index) const
    {
        return value(system.axes[index].role);
    }
};

// The point whose shown values, in `system`'s order, are `first` and `second`.
inline Point point_from_shown(const CoordinateSystem &system, double first, double second,
                              std::optional<double> height = std::nullopt)
{
    Point p;
    (system.axes[0].role == AxisRole::east ? p.east : p.north) = first;
    (system.axes[1].role == AxisRole::east ? p.east : p.north) = second;
    p.height = height;
    return p;
}

// The point unlabelled text gives, its numbers `first` and `second` in
// `order` (which only Stereo70 text follows), else as `system` shows them.
inline Point point_from_text(const CoordinateSystem &system, AxisOrder order, double first,
                             double second, std::optional<double> height = std::nullopt)
{
    if (!system.geographic && order == AxisOrder::north_east)
        return point_from_shown(system, second, first, height);
    return point_from_shown(system, first, second, height);
}

// The value written at `index` (0 or 1) of unlabelled text in `order`.
inline double written_value(const Point &p, const CoordinateSystem &system, AxisOrder order,
                            int index)
{
    if (!system.geographic && order == AxisOrder::north_east)
        index = 1 - index;
    return p.shown(system, index);
}

// The height where a number must stand (a drawing's insertion point): an
// unknown height is placed at 0, while every text written leaves it empty.
inline double placed_height(const Point &p)
{
    return p.height.value_or(0.0);
}

} // namespace velamira
