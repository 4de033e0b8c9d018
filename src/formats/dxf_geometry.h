#pragma once
// The geometry of a DXF reader: object coordinate systems, the placement of
// block references, and curves turned into points within a chord tolerance.
#include "formats/dxf_buffer.h"

#include <vector>

namespace velamira {

// x' = m * x + t.
struct DxfAffine {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    DxfVec3 t;

    DxfVec3 apply(const DxfVec3 &p) const
    {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
    }
    // This after `inner`: (a * b)(x) = a(b(x)).
    DxfAffine operator*(const DxfAffine &inner) const;
    // The largest factor by which a length in the x-y plane grows.
    double plane_scale() const;
    bool is_identity() const;
};

// The object coordinate system of an extrusion direction (210/220/230) by
// the arbitrary axis algorithm: OCS coordinates to world coordinates. False
// when the direction has no length or is not finite.
bool dxf_ocs(const DxfVec3 &extrusion, DxfAffine &ocs);

// Where a block reference puts its block's entities: world = ocs * (insert +
// R(rotation) * (offset + S * (p - base))), rotation in degrees, `offset` the
// place of one copy in an array of columns and rows.
DxfAffine dxf_block_placement(const DxfAffine &ocs, const DxfVec3 &insert, const DxfVec3 &scale,
                              double rotation_deg, const DxfVec3 &base, double offset_x,
                              double offset_y);

// The number of segments for an arc of `sweep` radians and `radius` such that
// no segment lies farther than `tolerance` from the arc, capped at
// DXF_MAX_CIRCLE_SEGMENTS for a full circle; at least 1.
int dxf_arc_segments(double radius, double sweep, double tolerance);

// Appends the points of the arc around `center` (z taken from it) from angle
// a0 counter-clockwise over `sweep` radians (negative: clockwise), both ends
// included unless `skip_first`.
void dxf_append_arc(std::vector<DxfVec3> &out, const DxfVec3 &center, double radius, double a0,
                    double sweep, double tolerance, bool skip_first);

// Appends the points after p1 of the segment from p1 to p2 with bulge b
// (tan of a quarter of the included angle, positive counter-clockwise): p2
// alone when straight, else the arc's inner points and p2. A bulge whose arc
// has no finite centre is drawn straight.
void dxf_append_bulge(std::vector<DxfVec3> &out, const DxfVec3 &p1, const DxfVec3 &p2, double b,
                      double tolerance);

} // namespace velamira
