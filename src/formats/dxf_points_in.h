#pragma once
// The survey points of a DXF drawing into the session's table: block
// references (PUNCT and others) by their insertion point, named by their
// attributes, and POINT entities, named by the nearest text. The drawing is
// Stereo70, so the direction becomes Stereo70 -> WGS84.
#include "formats/dxf_drawing.h"
#include "points/add_points.h"
#include "points/session.h"

#include <cstddef>
#include <cstdint>

namespace velamira {

// One incoming Stereo70 point per drawn point, in drawing order, with its
// height when the drawing gives one (an unknown height stays unknown) and
// its code as description.
IncomingPoints dxf_incoming_points(const DxfDrawing &drawing);

// Sets the direction to Stereo70 -> WGS84 and adds the points through
// add_points (blank rows go first, unnamed points are named by the one
// rule). Returns add_points' summary, whose `added` is how many; none, with
// the rows and the direction unchanged, when the drawing has no point, or
// when the table would have more than `row_limit` rows holding a point
// (rows_refused), which the summary's `rows_refused` then says.
AddSummary load_dxf_points(Session &session, const DxfDrawing &drawing,
                           std::size_t row_limit = SIZE_MAX);

} // namespace velamira
