#include "formats/dxf_points_in.h"

#include "recognition/import_into_session.h"

namespace velamira {

std::vector<BulkItem> dxf_incoming_points(const DxfDrawing &drawing)
{
    std::vector<BulkItem> items;
    items.reserve(drawing.points.size());
    for (const DxfDrawnPoint &p : drawing.points)
        items.push_back({p.name, p.at.x, p.at.y, p.height, p.code});
    return items;
}

std::size_t load_dxf_points(Session &session, const DxfDrawing &drawing)
{
    const std::vector<BulkItem> items = dxf_incoming_points(drawing);
    if (items.empty())
        return 0;
    session.set_direction(Direction::st2wgs);
    // The one way points enter the table.
    return add_imported_rows(session, items, BulkMode::Stereo);
}

} // namespace velamira
