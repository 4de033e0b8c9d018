/*
 * Takes discovered items one step further, either to incoming points for the table or straight to
 * a conversion outcome, with item_point building the point on both paths.
 */
#include "recognition/import_rows.h"

namespace velamira {

BulkMode bulk_mode_for(const CoordinateSystem &system)
{
    return system.geographic ? BulkMode::Wgs84 : BulkMode::Stereo;
}

Point item_point(const BulkItem &item, const CoordinateSystem &system, AxisOrder order)
{
    return point_from_text(system, order, item.a, item.b, item.z);
}

IncomingPoint incoming_point(const BulkItem &item, const CoordinateSystem &system, AxisOrder order)
{
    // An unreadable height is not refused here, as convert_item does; its text travels with the
    // point.
    return {item.name, item_point(item, system, order), item.desc, item.z_text};
}

IncomingPoints incoming_points(const std::vector<BulkItem> &items, SystemId system, AxisOrder order)
{
    IncomingPoints out;
    out.system = system;
    out.points.reserve(items.size());
    const CoordinateSystem &s = coordinate_system(system);
    for (const BulkItem &item : items)
        out.points.push_back(incoming_point(item, s, order));
    return out;
}

RowOutcome convert_item(const Transformation &transformation, const BulkItem &item, AxisOrder order)
{
    // Text in z_text means the height could not be read, so the item fails before a point is
    // built.
    if (!item.z_text.isEmpty())
        return {RowOutcome::Failed, unreadable_height_reason(item.z_text), {}};
    const CoordinateSystem &system = transformation.from();
    return convert_point(transformation, as_stored(item_point(item, system, order), system));
}

} // namespace velamira
