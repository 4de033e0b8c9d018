#pragma once
// The two coordinate systems the program converts between, described as data:
// what their axes are called, in which order they are shown and written, in
// which unit and with how many decimals, and where they may be used. Labels,
// decimals and the meaning of a row's fields A and B are read from here.
#include "points/direction.h"

namespace velamira {

enum class SystemId { wgs84, stereo70 };

// Which of a point's two numbers an axis holds (see Point).
enum class AxisRole { east, north };

struct Axis {
    AxisRole role;
    // The name users and the system's definition give it: "Latitudine",
    // "Est" (EPSG:3844 calls the easting Y and the northing X).
    const char *name;
    const char *abbreviation; // EPSG's: "Lat", "Lon", "Y", "X"
    // The texts the program shows and writes for it today: the result line's
    // label, the CSV heading and the table's column heading.
    const char *result_label;
    const char *csv_label;
    const char *column_heading;
};

struct CoordinateSystem {
    SystemId id;
    const char *name; // "WGS84", "Stereo70"
    const char *epsg; // the CRS code PROJ knows it by
    // In the order shown in the table (fields A, B) and written in files.
    Axis axes[2];
    const char *unit; // "°" or "m"
    int decimals;     // of a coordinate shown or written
    bool geographic;  // degrees of latitude and longitude
};

const CoordinateSystem &coordinate_system(SystemId id);

// The system the rows are read in and the one the results are in.
const CoordinateSystem &source_system(Direction direction);
const CoordinateSystem &target_system(Direction direction);

// Decimals of a height shown or written.
inline constexpr int HEIGHT_DECIMALS = 3;

} // namespace velamira
