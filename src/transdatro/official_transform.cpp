#include "transdatro/official_transform.h"

#include <cmath>
#include <numbers>

namespace velamira {

namespace {

// The 4 × 4 nodes around a cell, w[row + 1][column + 1] for row and column
// -1 .. 2 relative to the cell's south-west node.
using Window = double[4][4];

// The Hermite bicubic patch of the cell at fractions (t along columns, u
// along rows). The first derivatives at a corner are one-sided three-point
// differences inside the window, the cross derivative a central one, all in
// units of one cell: TransDatRO's scheme, which differs between the nodes
// from the common Catmull-Rom patch.
double hermite_patch(const Window &w, double t, double u)
{
    auto f = [&w](int r, int c) { return w[r + 1][c + 1]; };
    const double h0[2][2] = {{2 * u * u * u - 3 * u * u + 1, -2 * u * u * u + 3 * u * u},
                             {2 * t * t * t - 3 * t * t + 1, -2 * t * t * t + 3 * t * t}};
    const double h1[2][2] = {{u * u * u - 2 * u * u + u, u * u * u - u * u},
                             {t * t * t - 2 * t * t + t, t * t * t - t * t}};
    double sum = 0;
    for (int a = 0; a < 2; ++a) {     // row corner
        for (int b = 0; b < 2; ++b) { // column corner
            const double fx = b == 0 ? (-3 * f(a, 0) + 4 * f(a, 1) - f(a, 2)) / 2
                                     : (f(a, -1) - 4 * f(a, 0) + 3 * f(a, 1)) / 2;
            const double fy = a == 0 ? (-3 * f(0, b) + 4 * f(1, b) - f(2, b)) / 2
                                     : (f(-1, b) - 4 * f(0, b) + 3 * f(1, b)) / 2;
            const double fxy =
                (f(a + 1, b + 1) - f(a + 1, b - 1) - f(a - 1, b + 1) + f(a - 1, b - 1)) / 4;
            sum += h0[0][a] * f(a, b) * h0[1][b] + h0[0][a] * fx * h1[1][b] +
                   h1[0][a] * fy * h0[1][b] + h1[0][a] * fxy * h1[1][b];
        }
    }
    return sum;
}

QString outside_grid()
{
    return QStringLiteral("punct în afara grilei oficiale TransDatRO (transformarea oficială "
                          "acoperă doar România)");
}

// A grid whose values are finite but extreme can overflow the patch or
// carry the point where the projection has no answer.
QString not_a_number()
{
    return QStringLiteral("grila oficială dă un rezultat nenumeric pentru acest punct");
}

bool finite(ProjPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

OfficialTransform::Similarity::Similarity(const Helmert2D &h) : te(h.te), tn(h.tn)
{
    const double k = 1 + h.dm * 1e-6;
    const double theta = h.rz * std::numbers::pi / (180.0 * 3600.0);
    k_cos = k * std::cos(theta);
    k_sin = k * std::sin(theta);
}

ProjPoint OfficialTransform::Similarity::apply(ProjPoint p) const
{
    return {te + k_cos * p.x - k_sin * p.y, tn + k_sin * p.x + k_cos * p.y};
}

OfficialTransform::OfficialTransform(OfficialGrid grid)
    : grid_(std::move(grid)), to_stereo_(grid_.to_stereo), to_etrs_(grid_.to_etrs)
{
}

bool OfficialTransform::shift_at(ProjPoint p, ProjPoint &shift) const
{
    const ShiftGrid &g = grid_.shifts;
    const double x = (p.x - g.min_e) / g.step_e;
    const double y = (p.y - g.min_n) / g.step_n;
    // The window reaches one node before the cell and two after it; the
    // negated tests also refuse NaN.
    if (!(x >= 1 && y >= 1 && x < g.ncols - 2 && y < g.nrows - 2))
        return false;
    const int c0 = int(x), r0 = int(y);
    const double t = x - c0, u = y - r0;
    Window de, dn;
    for (int r = 0; r < 4; ++r) {
        const std::size_t row = std::size_t(r0 - 1 + r) * std::size_t(g.ncols);
        for (int c = 0; c < 4; ++c) {
            const std::size_t i = row + std::size_t(c0 - 1 + c);
            de[r][c] = g.de[i];
            dn[r][c] = g.dn[i];
            if (std::isnan(de[r][c]) || std::isnan(dn[r][c]))
                return false;
        }
    }
    shift = {hermite_patch(de, t, u), hermite_patch(dn, t, u)};
    return true;
}

bool OfficialTransform::forward(ProjPoint lon_lat, ProjPoint &east_north, QString *error) const
{
    ProjPoint shift;
    const ProjPoint plane = to_stereo_.apply(stereo_.forward(lon_lat));
    if (!shift_at(plane, shift))
        return refuse(error, outside_grid());
    const ProjPoint result{plane.x + shift.x, plane.y + shift.y};
    if (!finite(result))
        return refuse(error, not_a_number());
    east_north = result;
    return true;
}

bool OfficialTransform::reverse(ProjPoint east_north, ProjPoint &lon_lat, QString *error) const
{
    ProjPoint shift;
    if (!shift_at(east_north, shift))
        return refuse(error, outside_grid());
    const ProjPoint plane = to_etrs_.apply({east_north.x - shift.x, east_north.y - shift.y});
    const ProjPoint result = stereo_.inverse(plane);
    if (!finite(result))
        return refuse(error, not_a_number());
    lon_lat = result;
    return true;
}

} // namespace velamira
