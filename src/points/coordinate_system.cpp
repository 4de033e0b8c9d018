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
    true,
};

// Stereo70 is shown and written easting first, as surveyors' files have it;
// EPSG:3844 itself declares the northing (X) first. The labels keep the
// letters the program has always shown.
constexpr CoordinateSystem STEREO70 = {
    SystemId::stereo70,
    "Stereo70",
    "EPSG:3844",
    {{AxisRole::east, "Est", "Y", "Est(X)", "Est_X", "Est / X (Stereo70)"},
     {AxisRole::north, "Nord", "X", "Nord(Y)", "Nord_Y", "Nord / Y (Stereo70)"}},
    "m",
    3,
    false,
};

} // namespace

const CoordinateSystem &coordinate_system(SystemId id)
{
    return id == SystemId::wgs84 ? WGS84 : STEREO70;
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
