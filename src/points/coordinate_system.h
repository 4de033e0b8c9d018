#pragma once
// The two coordinate systems the program converts between, described as data:
// what their axes are called, in which order they are shown and written, in
// which unit and with how many decimals, and where they may be used. Labels,
// decimals and the meaning of a row's fields A and B are read from here.
#include "points/direction.h"

#include <optional>
#include <string_view>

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
    // Of a coordinate read into the table: enough that converting the text
    // gives the point as read (a micrometre or less), without the binary
    // noise of the last digits. Trailing zeros beyond `decimals` are dropped.
    int kept_decimals;
    bool geographic; // degrees of latitude and longitude
};

const CoordinateSystem &coordinate_system(SystemId id);

// The system the rows are read in and the one the results are in.
const CoordinateSystem &source_system(Direction direction);
const CoordinateSystem &target_system(Direction direction);

// The order of the two numbers of unlabelled Stereo70 text, read or written
// (TXT, CSV): easting first, as the table shows them and the program has
// always written them, or the northing (X) first, as cadastral inventories
// list them. WGS84 text keeps its order.
enum class AxisOrder { east_north, north_east };

// Its name in profiles and on the command line ("est-nord", "nord-est"),
// and the order a name stands for.
const char *axis_order_name(AxisOrder order);
std::optional<AxisOrder> axis_order_from_name(std::string_view name);
// As the window shows it: "Est, Nord" or "X (Nord), Y (Est)".
const char *axis_order_label(AxisOrder order);

// Decimals of a height shown or written.
inline constexpr int HEIGHT_DECIMALS = 3;

} // namespace velamira
