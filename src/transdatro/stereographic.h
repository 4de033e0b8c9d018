#pragma once
// The Stereo70 projection without a datum shift: the oblique stereographic
// projection (double projection through the Gauss conformal sphere) on the
// GRS80 ellipsoid, centred at 46° N 25° E, scale 0.99975, false easting and
// northing 500 000 m. This is the first step of the official transformation;
// the datum change to Stereo70 follows as a plane Helmert and a grid.
#include "base/proj_transform.h"

namespace velamira {

class StereoGrs80 {
public:
    StereoGrs80();

    // (longitude, latitude) in degrees -> (easting, northing) in metres.
    ProjPoint forward(ProjPoint lon_lat) const;
    // (easting, northing) in metres -> (longitude, latitude) in degrees.
    ProjPoint inverse(ProjPoint east_north) const;

private:
    double e_;     // first eccentricity of GRS80
    double n_, c_; // exponent and constant of the conformal sphere
    double sin_chi0_, cos_chi0_, chi0_;
    double two_r_k0_; // 2 R k0, metres
    double g_, h_;    // constants of the inverse
};

} // namespace velamira
