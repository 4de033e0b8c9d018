#pragma once
// The data of the official transformation between ETRS89 and Stereo70
// (TransDatRO 4.08): two plane Helmert parameter sets and the grid of
// residual shifts, read from the national RomGEO grid (JSON) or from
// TransDatRO's own binary grid (.GRD). Everything read is validated; a grid
// that fails is refused whole, with a message, never half-used.
#include "base/proj_transform.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace velamira {

// A plane similarity about (0, 0): E' = tE + k(E cosθ − N sinθ),
// N' = tN + k(E sinθ + N cosθ), with k = 1 + dm·10⁻⁶ and θ = rz arc-seconds.
struct Helmert2D {
    double te = 0, tn = 0; // translations, metres
    double dm = 0;         // scale change, parts per million
    double rz = 0;         // rotation, arc-seconds
};

// Residual shifts on a regular grid of Stereo70 nodes: node (row r, column c)
// lies at E = min_e + c·step_e, N = min_n + r·step_n; row 0 is the south edge.
// Values in metres, row-major; NaN marks a node without data.
struct ShiftGrid {
    double min_e = 0, min_n = 0, step_e = 0, step_n = 0;
    int ncols = 0, nrows = 0;
    std::vector<double> de, dn;
};

struct OfficialGrid {
    Helmert2D to_stereo; // ETRS89 stereographic plane -> Stereo70 ("os_st70")
    Helmert2D to_etrs;   // Stereo70 -> ETRS89 stereographic plane ("st70_os")
    ShiftGrid shifts;
};

// The Helmert sets of TransDatRO 4.08, which its binary grid does not carry.
Helmert2D transdatro_to_stereo();
Helmert2D transdatro_to_etrs();

// Files larger than this are refused before they are read.
constexpr qint64 MAX_GRID_FILE_BYTES = 64 * 1024 * 1024;

// The RomGEO grid (params.helmert, grids.geodetic_shifts); its heights part
// is not read.
std::optional<OfficialGrid> read_romgeo_grid(QByteArrayView json, QString *error);
// TransDatRO's ETRS89_KRASOVSCHI42_2DJ.GRD: little-endian float64, six header
// values (mine, maxe, minn, maxn, stepe, stepn), then (dE, dN) per node, row
// by row from the south, 999.0 for no data.
std::optional<OfficialGrid> read_transdatro_grd(QByteArrayView bytes, QString *error);
// Reads a grid file by its kind: ".json" RomGEO, ".grd" TransDatRO; any other
// name is refused. `error` gets a Romanian reason.
std::optional<OfficialGrid> read_grid_file(const QString &path, QString *error);

} // namespace velamira
