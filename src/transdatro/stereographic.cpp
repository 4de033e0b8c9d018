/*
 * Maps geodetic coordinates to the plane in two conformal steps, ellipsoid to sphere and sphere to
 * plane, and back in reverse order. The constructor derives the constants once from the centre;
 * forward and inverse only read them, and they undo each other because they share them. Neither
 * checks its input, so a NaN comes out as NaN.
 */
#include "transdatro/stereographic.h"

#include <cmath>
#include <numbers>

namespace velamira {

namespace {

constexpr double A = 6378137.0;            // GRS80 semi-major axis, metres
constexpr double INV_F = 298.257222101;    // GRS80 inverse flattening
constexpr double LAT0 = 46.0, LON0 = 25.0; // centre, degrees
constexpr double K0 = 0.99975;
constexpr double FALSE_EN = 500000.0;
constexpr double DEG = std::numbers::pi / 180.0;

} // namespace

StereoGrs80::StereoGrs80()
{
    const double f = 1.0 / INV_F;
    const double e2 = 2 * f - f * f;
    e_ = std::sqrt(e2);
    const double phi0 = LAT0 * DEG;
    const double s0 = std::sin(phi0), c0 = std::cos(phi0);
    const double w0 = 1 - e2 * s0 * s0;
    const double rho0 = A * (1 - e2) / std::pow(w0, 1.5);
    const double nu0 = A / std::sqrt(w0);
    // Geometric mean of the meridian and prime vertical radii at the centre, the radius of the
    // sphere.
    const double r = std::sqrt(rho0 * nu0);
    n_ = std::sqrt(1 + e2 * c0 * c0 * c0 * c0 / (1 - e2));
    const double s1 = (1 + s0) / (1 - s0);
    const double s2 = (1 - e_ * s0) / (1 + e_ * s0);
    const double w1 = std::pow(s1 * std::pow(s2, e_), n_);
    const double sin_chi00 = (w1 - 1) / (w1 + 1);
    // Makes w2 equal (n_ + s0) / (n_ - s0), so sin_chi0_ comes out as s0 / n_.
    c_ = (n_ + s0) * (1 - sin_chi00) / ((n_ - s0) * (1 + sin_chi00));
    const double w2 = c_ * w1;
    sin_chi0_ = (w2 - 1) / (w2 + 1);
    chi0_ = std::asin(sin_chi0_);
    cos_chi0_ = std::cos(chi0_);
    two_r_k0_ = 2 * r * K0;
    g_ = two_r_k0_ * std::tan(std::numbers::pi / 4 - chi0_ / 2);
    h_ = 2 * two_r_k0_ * std::tan(chi0_) + g_;
}

ProjPoint StereoGrs80::forward(ProjPoint lon_lat) const
{
    const double phi = lon_lat.y * DEG;
    const double dlambda = n_ * (lon_lat.x - LON0) * DEG;
    const double s = std::sin(phi);
    // w = c (Sa Sb^e)^n, through logarithms: one exp instead of two powers.
    const double log_w =
        n_ * (std::log((1 + s) / (1 - s)) + e_ * std::log((1 - e_ * s) / (1 + e_ * s)));
    const double w = c_ * std::exp(log_w);
    const double sin_chi = (w - 1) / (w + 1);
    // Clamped so that rounding cannot give sqrt a negative value. A NaN becomes 0 here but still
    // reaches both results through sin_chi in b.
    const double cos_chi = std::sqrt(std::max(0.0, 1 - sin_chi * sin_chi));
    const double sin_dl = std::sin(dlambda), cos_dl = std::cos(dlambda);
    // At the centre (25, 46) b is 2 and both numerators vanish, giving (500000, 500000).
    const double b = 1 + sin_chi * sin_chi0_ + cos_chi * cos_chi0_ * cos_dl;
    return {FALSE_EN + two_r_k0_ * cos_chi * sin_dl / b,
            FALSE_EN + two_r_k0_ * (sin_chi * cos_chi0_ - cos_chi * sin_chi0_ * cos_dl) / b};
}

ProjPoint StereoGrs80::inverse(ProjPoint east_north) const
{
    const double de = east_north.x - FALSE_EN;
    const double dn = east_north.y - FALSE_EN;
    // Plain arctangents pick the right quadrant only while h_ + dn and g_ - dn are positive, as
    // they are around the centre.
    const double i = std::atan(de / (h_ + dn));
    const double j = std::atan(de / (g_ - dn)) - i;
    const double chi = chi0_ + 2 * std::atan((dn - de * std::tan(j / 2)) / two_r_k0_);
    const double dlambda = j + 2 * i; // Λ − Λ0
    const double lon = LON0 + dlambda / n_ / DEG;

    const double sin_chi = std::sin(chi);
    // Undoes log_w: removes c_, then n_, then halves, leaving the isometric latitude.
    const double psi = 0.5 * std::log((1 + sin_chi) / (c_ * (1 - sin_chi))) / n_;
    // Isometric latitude back to geodetic latitude, by Newton steps.
    double phi = 2 * std::atan(std::exp(psi)) - std::numbers::pi / 2;
    const double e2 = e_ * e_;
    for (int k = 0; k < 12; ++k) {
        const double s = std::sin(phi);
        const double psi_i = std::log(std::tan(phi / 2 + std::numbers::pi / 4) *
                                      std::pow((1 - e_ * s) / (1 + e_ * s), e_ / 2));
        // Divides the error by the derivative of psi with respect to phi, (1 - e2 s²) / ((1 - e2)
        // cos phi).
        const double step = (psi_i - psi) * std::cos(phi) * (1 - e2 * s * s) / (1 - e2);
        phi -= step;
        if (std::abs(step) < 1e-14)
            break;
    }
    return {lon, phi / DEG};
}

} // namespace velamira
