#pragma once
// One conversion between the two coordinate systems, chosen once: which way,
// and with the official transformation (ANCPI's grid) or PROJ's standard one.
#include "points/coordinate_system.h"
#include "points/point.h"

#include <QString>

namespace velamira {

struct Converter;

enum class Method { official, standard };

class Transformation {
public:
    // From `from` to the other system with `engine`, which must outlive the
    // object. The official method is used when the engine has a usable grid;
    // without one, the standard transformation serves.
    Transformation(const Converter &engine, SystemId from, Method method);
    Transformation(const Converter &engine, Direction direction, Method method);

    const CoordinateSystem &from() const { return *from_; }
    const CoordinateSystem &to() const { return *to_; }
    Direction direction() const;
    // Whether the official transformation is used.
    bool official() const { return official_; }

    const Converter &engine() const { return *engine_; }
    // The same conversion with another engine (another thread's).
    Transformation on(const Converter &engine) const;

    // Converts `in` (in from()) into `out` (in to()), the height carried over
    // unchanged. False, with the bare reason in *reason (may be null), when
    // the engine is not ready, a WGS84 latitude or longitude is outside its
    // range, PROJ fails, the point lies outside the official grid or, with
    // the standard transformation, outside Stereo70's area of use.
    bool convert(const Point &in, Point &out, QString *reason) const;

private:
    bool transform(const Point &in, Point &out, QString *reason) const;

    const Converter *engine_;
    const CoordinateSystem *from_;
    const CoordinateSystem *to_;
    bool official_;
};

// The advice to choose the direction `to`, as the window words it.
QString direction_advice(Direction to);
// `reason` with that advice worded for the command line ("folosește --to wgs84").
QString command_line_wording(const QString &reason);

} // namespace velamira
