#pragma once
// The direction of conversion, the same value everywhere in the program.
namespace velamira {

// wgs2st: WGS84 -> Stereo70, field A latitude and field B longitude (the
// start value). st2wgs: Stereo70 -> WGS84, field A easting Y and field B
// northing X.
enum class Direction { wgs2st, st2wgs };

} // namespace velamira
