#pragma once
// The survey points of a DXF drawing into the session's table: block
// references (PUNCT and others) by their insertion point, named by their
// attributes, and POINT entities, named by the nearest text. The drawing is
// Stereo70, so the direction becomes Stereo70 -> WGS84.
#include "formats/dxf_drawing.h"
#include "points/session.h"
#include "recognition/bulk.h"

#include <cstddef>
#include <vector>

namespace velamira {

// One incoming point per drawn point, in drawing order: a = easting (x), b =
// northing (y), the height when known, the code as description.
std::vector<BulkItem> dxf_incoming_points(const DxfDrawing &drawing);

// Sets the direction to Stereo70 -> WGS84 and appends the points as the text
// import appends its rows (blank rows go first, unnamed points are named by
// their row). Returns how many; 0, with the rows unchanged, when the
// drawing has no point.
std::size_t load_dxf_points(Session &session, const DxfDrawing &drawing);

} // namespace velamira
