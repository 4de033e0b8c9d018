#include "points/coordinate_system.h"

namespace velamira {

namespace {

// WGS84 is shown latitude first, as maps and GPS receivers show it.
constexpr CoordinateSystem WGS84 = {
    SystemId::wgs84,
    "WGS84",
    "EPSG:4326",
    {{AxisRole::north, "Latitudine", "Lat", "Lat", "Lat", "Latitudine (WGS84)"},
     {AxisRole::east, "Longitudine", "Lon", "Lon", "Lon", "Longitudine (WGS84)"}},
    "°",
    8,
    12,
    true,
};

// Stereo70 is shown and written easting first, as surveyors' files have it;
// EPSG:3844 itself declares the northing (X) first. The letters are EPSG's
// and Romanian practice's: X is the northing, Y the easting.
constexpr CoordinateSystem STEREO70 = {
    SystemId::stereo70,
    "Stereo70",
    "EPSG:3844",
    {{AxisRole::east, "Est", "Y", "Est(Y)", "Est_Y", "Est / Y (Stereo70)"},
     {AxisRole::north, "Nord", "X", "Nord(X)", "Nord_X", "Nord / X (Stereo70)"}},
    "m",
    3,
    6,
    false,
};

} // namespace

const CoordinateSystem &coordinate_system(SystemId id)
{
    return id == SystemId::wgs84 ? WGS84 : STEREO70;
}

const char *axis_order_name(AxisOrder order)
{
    return order == AxisOrder::east_north ? "est-nord" : "nord-est";
}

std::optional<AxisOrder> axis_order_from_name(std::string_view name)
{
    if (name == "est-nord")
        return AxisOrder::east_north;
    if (name == "nord-est")
        return AxisOrder::north_east;
    return std::nullopt;
}

const char *axis_order_label(AxisOrder order)
{
    return order == AxisOrder::east_north ? "Est, Nord" : "X (Nord), Y (Est)";
}

const CoordinateSystem &source_system(Direction direction)
{
    return direction == Direction::wgs2st ? WGS84 : STEREO70;
}

const CoordinateSystem &target_system(Direction direction)
{
    return direction == Direction::wgs2st ? STEREO70 : WGS84;
}

} // namespace velamira
