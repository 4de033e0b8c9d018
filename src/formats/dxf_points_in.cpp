/*
 * Turns the drawn points of a DXF drawing into incoming survey points and hands them to the
 * session's table.
 */
#include "formats/dxf_points_in.h"

namespace velamira {

IncomingPoints dxf_incoming_points(const DxfDrawing &drawing)
{
    IncomingPoints in;
    in.system = SystemId::stereo70;
    in.points.reserve(drawing.points.size());
    for (const DxfDrawnPoint &p : drawing.points)
        in.points.push_back({p.name, Point{p.at.x, p.at.y, p.height}, p.code});
    return in;
}

std::size_t load_dxf_points(Session &session, const DxfDrawing &drawing)
{
    const IncomingPoints incoming = dxf_incoming_points(drawing);
    if (incoming.points.empty())
        return 0;
    // Set before the points are added, so the rows arrive under the new direction.
    session.set_direction(Direction::st2wgs);
    return add_points(session, incoming).added;
}

} // namespace velamira
