#pragma once
// The TransDatRO refinement provider. PROJ's EPSG:4326 <-> EPSG:3844 operation
// already contains the official Pulkovo 1942(58) datum shift, so applying the
// ANCPI distortion grid on top would correct twice: the grid is only detected,
// and refine/unrefine return their input unchanged.
#include "points/proj_transform.h"

#include <QString>
#include <optional>

namespace velamira {

struct TransDatRO {
    QString folder;
    std::optional<QString> grid_name; // file name of the grid found, case kept

    bool ok() const { return grid_name.has_value(); }
    ProjPoint refine(ProjPoint p) const { return p; }
    ProjPoint unrefine(ProjPoint p) const { return p; }
};

} // namespace velamira
