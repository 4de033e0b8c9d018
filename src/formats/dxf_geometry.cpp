/*
 * Builds the affine transforms that carry local coordinates into the drawing, and flattens arcs
 * into chains of points. The frame dxf_ocs derives from an extrusion can be handed to
 * dxf_block_placement, which multiplies it onto the scale, rotation and shift of a reference. A
 * bulged segment is solved for centre, radius and start angle, then goes through dxf_append_arc,
 * which takes its segment count from dxf_arc_segments. Nothing is shared between calls; points are
 * appended to the caller's vector.
 */
#include "formats/dxf_geometry.h"

#include "formats/dxf_drawing.h"

#include <algorithm>
#include <cmath>

namespace velamira {

namespace {

constexpr double PI = 3.14159265358979323846;

DxfVec3 cross(const DxfVec3 &a, const DxfVec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// `v` of length 1, or false when it has no finite length. Scaled first so
// that huge components do not overflow.
bool unit(DxfVec3 &v)
{
    const double big = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    if (!(big > 0) || !std::isfinite(big))
        return false;
    // The largest component becomes 1 in size, so the squares below stay small: (3e200, 4e200, 0)
    // becomes (0.75, 1, 0) with length 1.25, and ends as (0.6, 0.8, 0).
    v = {v.x / big, v.y / big, v.z / big};
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v = {v.x / len, v.y / len, v.z / len};
    return true;
}

} // namespace

DxfAffine DxfAffine::operator*(const DxfAffine &inner) const
{
    DxfAffine out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] =
                m[r][0] * inner.m[0][c] + m[r][1] * inner.m[1][c] + m[r][2] * inner.m[2][c];
    // The inner transform acts first, so its shift must pass through the outer matrix and shift as
    // well.
    out.t = apply(inner.t);
    return out;
}

// Takes the longer of the matrix columns for local X and Y; the Z column is left out, so a Z scale
// alone changes nothing.
double DxfAffine::plane_scale() const
{
    double most = 0;
    for (int c = 0; c < 2; ++c)
        most = std::max(most, std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]));
    return most;
}

// Compares exactly, so a matrix off by one rounding error does not count.
bool DxfAffine::is_identity() const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != (r == c ? 1.0 : 0.0))
                return false;
    return t.x == 0 && t.y == 0 && t.z == 0;
}

bool dxf_ocs(const DxfVec3 &extrusion, DxfAffine &ocs)
{
    DxfVec3 n = extrusion;
    if (!unit(n))
        return false;
    ocs = DxfAffine{};
    if (n.x == 0 && n.y == 0 && n.z == 1)
        return true;
    // The arbitrary axis algorithm of the DXF reference.
    constexpr double limit = 1.0 / 64;
    // Close to the Z axis, Z cross n would nearly vanish, so Y is used instead. Extrusion (0, 0,
    // -1) gives ax = (-1, 0, 0) and ay = (0, 1, 0): X is mirrored.
    DxfVec3 ax = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? cross({0, 1, 0}, n)
                                                                    : cross({0, 0, 1}, n);
    if (!unit(ax))
        return false;
    DxfVec3 ay = cross(n, ax);
    if (!unit(ay))
        return false;
    const DxfVec3 cols[3] = {ax, ay, n};
    for (int c = 0; c < 3; ++c) {
        ocs.m[0][c] = cols[c].x;
        ocs.m[1][c] = cols[c].y;
        ocs.m[2][c] = cols[c].z;
    }
    return true;
}

DxfAffine dxf_block_placement(const DxfAffine &ocs, const DxfVec3 &insert, const DxfVec3 &scale,
                              double rotation_deg, const DxfVec3 &base, double offset_x,
                              double offset_y)
{
    const double a = std::fmod(rotation_deg, 360.0) * PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    DxfAffine local;
    local.m[0][0] = c * scale.x;
    local.m[0][1] = -s * scale.y;
    local.m[1][0] = s * scale.x;
    local.m[1][1] = c * scale.y;
    local.m[2][2] = scale.z;
    // insert + R * offset - R * S * base
    const DxfVec3 rs_base = {local.m[0][0] * base.x + local.m[0][1] * base.y,
                             local.m[1][0] * base.x + local.m[1][1] * base.y, scale.z * base.z};
    // The offset is rotated but not scaled. Without one, the base lands on the insertion point:
    // insert (100, 200), scale 2, 90 degrees and base (1, 0) give the shift (100, 198).
    local.t = {insert.x + c * offset_x - s * offset_y - rs_base.x,
               insert.y + s * offset_x + c * offset_y - rs_base.y, insert.z - rs_base.z};
    return ocs * local;
}

int dxf_arc_segments(double radius, double sweep, double tolerance)
{
    const double turn = std::fabs(sweep);
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(turn) || turn == 0)
        return 1;
    // The cap shrinks with the sweep: half a turn gets at most 512 segments.
    const double most = std::ceil(DXF_MAX_CIRCLE_SEGMENTS * std::min(turn, 2 * PI) / (2 * PI));
    // A chord of angle `step` lies radius * (1 - cos(step / 2)) from the arc.
    const double step = tolerance < radius ? 2 * std::acos(1 - tolerance / radius) : PI / 2;
    // Radius 10 with tolerance 0.05 gives a step of about 0.2 and 32 segments for a full circle.
    // When the radius is so large that the step rounds to 0, the cap is used.
    const double wanted = step > 0 ? std::ceil(turn / step) : most;
    return int(std::clamp(wanted, 1.0, std::max(most, 1.0)));
}

void dxf_append_arc(std::vector<DxfVec3> &out, const DxfVec3 &center, double radius, double a0,
                    double sweep, double tolerance, bool skip_first)
{
    const int n = dxf_arc_segments(radius, sweep, tolerance);
    // There is at least one segment, so a point is appended even with skip_first; dxf_append_bulge
    // relies on that for out.back().
    for (int i = skip_first ? 1 : 0; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        out.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a), center.z});
    }
}

// Appends what follows p1, but not p1 itself. From (0, 0) to (2, 0) with b = 1, theta is pi and
// the centre (1, 0), so the arc runs counterclockwise through (1, -1).
void dxf_append_bulge(std::vector<DxfVec3> &out, const DxfVec3 &p1, const DxfVec3 &p2, double b,
                      double tolerance)
{
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double chord = std::hypot(dx, dy);
    if (b == 0 || !std::isfinite(b) || !(chord > 0) || !std::isfinite(chord)) {
        out.push_back(p2);
        return;
    }
    // Included angle theta = 4 atan(b); radius = chord / (2 sin(theta / 2)).
    const double theta = 4 * std::atan(b);
    const double radius = chord / (2 * std::fabs(std::sin(theta / 2)));
    // The centre lies on the chord's perpendicular bisector, at distance
    // radius * cos(theta / 2) towards the arc's inside (left for b > 0).
    const double h = chord / 2 / std::tan(theta / 2);
    const DxfVec3 mid = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2, p1.z};
    const DxfVec3 c = {mid.x - dy / chord * h, mid.y + dx / chord * h, p1.z};
    // A tiny bulge can overflow the radius; the segment is then drawn straight.
    if (!std::isfinite(radius) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
        out.push_back(p2);
        return;
    }
    const double a0 = std::atan2(p1.y - c.y, p1.x - c.x);
    dxf_append_arc(out, c, radius, a0, theta, tolerance, true);
    // The last point is p2 itself, not its rounded copy.
    out.back() = p2;
}

} // namespace velamira
