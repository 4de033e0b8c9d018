/*
 * Turns the points read from a drawing into incoming table points and adds them to the session. An
 * empty drawing or a refused row count returns before the direction is set.
 */
#include "formats/dxf_points_in.h"

#include "points/table_rows.h"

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

AddSummary load_dxf_points(Session &session, const DxfDrawing &drawing, std::size_t row_limit)
{
    AddSummary out;
    if (drawing.points.empty())
        return out;
    out.rows_refused = rows_refused(session, drawing.points.size(), row_limit);
    if (out.rows_refused > 0)
        return out;
    const IncomingPoints incoming = dxf_incoming_points(drawing);
    // Set ahead of add_points, since the incoming points are Stereo70 coordinates.
    session.set_direction(Direction::st2wgs);
    return add_points(session, incoming);
}

} // namespace velamira
