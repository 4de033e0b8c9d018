#pragma once
// The official transformation between ETRS89 and Stereo70 (ANCPI's
// TransDatRO 4.08): the oblique stereographic projection on GRS80, a plane
// Helmert, and the residual shift of the official grid, interpolated by
// Hermite bicubic patches. "WGS84" input is taken as ETRS89, as ROMPOS and
// TransDatRO take it. Immutable once made: one object serves every thread.
#include "transdatro/official_grid.h"
#include "transdatro/stereographic.h"

namespace velamira {

class OfficialTransform {
public:
    explicit OfficialTransform(OfficialGrid grid);

    // (longitude, latitude) in degrees -> (easting, northing) in metres.
    // Returns false and fills `error` for a point outside the grid.
    bool forward(ProjPoint lon_lat, ProjPoint &east_north, QString *error) const;
    // (easting, northing) in metres -> (longitude, latitude) in degrees.
    bool reverse(ProjPoint east_north, ProjPoint &lon_lat, QString *error) const;

    // The residual shift (dE, dN) at a Stereo70 point, in metres; false when
    // the 4 × 4 nodes around it leave the grid or include a node without data.
    bool shift_at(ProjPoint east_north, ProjPoint &shift) const;

    const OfficialGrid &grid() const { return grid_; }

private:
    // A Helmert set with its scale and rotation multiplied out.
    struct Similarity {
        explicit Similarity(const Helmert2D &h);
        ProjPoint apply(ProjPoint p) const;
        double te, tn, k_cos, k_sin;
    };

    OfficialGrid grid_;
    StereoGrs80 stereo_;
    Similarity to_stereo_, to_etrs_;
};

} // namespace velamira
