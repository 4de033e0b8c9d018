#pragma once
// Discovered points as incoming points: what the bulk box, the file import
// and the command line's text conversion hand on. The window adds them to
// the table (add_points); the command line converts them as the table would
// hold them, through the same per-point conversion as Convert.
#include "points/add_points.h"
#include "points/converter.h"
#include "recognition/bulk.h"

namespace velamira {

// The mode text is discovered in for points in `system`.
BulkMode bulk_mode_for(const CoordinateSystem &system);

// `item`, found in the mode of `system`, as a point of that system: its two
// numbers are the system's axes in `order` (point_from_text). The one place
// where a discovered pair becomes a point.
Point item_point(const BulkItem &item, const CoordinateSystem &system, AxisOrder order);
IncomingPoint incoming_point(const BulkItem &item, const CoordinateSystem &system,
                             AxisOrder order = AxisOrder::east_north);
IncomingPoints incoming_points(const std::vector<BulkItem> &items, SystemId system,
                               AxisOrder order = AxisOrder::east_north);

// What Convert gives for `item` once it is imported into a row: the point
// as the table holds it, converted by convert_point. The name and the
// description are left to the caller.
RowOutcome convert_item(const Transformation &transformation, const BulkItem &item,
                        AxisOrder order = AxisOrder::east_north);

} // namespace velamira
