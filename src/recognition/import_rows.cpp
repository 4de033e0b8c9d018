#include "recognition/import_rows.h"

namespace velamira {

BulkMode bulk_mode_for(const CoordinateSystem &system)
{
    return system.geographic ? BulkMode::Wgs84 : BulkMode::Stereo;
}

IncomingPoint incoming_point(const BulkItem &item, const CoordinateSystem &system)
{
    return {item.name, point_from_shown(system, item.a, item.b, item.z), item.desc};
}

IncomingPoints incoming_points(const std::vector<BulkItem> &items, SystemId system)
{
    IncomingPoints out;
    out.system = system;
    out.points.reserve(items.size());
    const CoordinateSystem &s = coordinate_system(system);
    for (const BulkItem &item : items)
        out.points.push_back(incoming_point(item, s));
    return out;
}

RowOutcome convert_item(const Transformation &transformation, const BulkItem &item)
{
    const CoordinateSystem &system = transformation.from();
    return convert_point(transformation,
                         as_stored(point_from_shown(system, item.a, item.b, item.z), system));
}

} // namespace velamira
