#pragma once
// The TransDatRO refinement provider. PROJ's EPSG:4326 <-> EPSG:3844 operation
// already contains the official Pulkovo 1942(58) datum shift, so applying the
// ANCPI distortion grid on top would correct twice: the grid is only detected,
// and refine/unrefine return their input unchanged.
#include "points/proj_transform.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace velamira {

class TransDatRO {
public:
    // The grid file names of TransDatRO, in lower case. A file matches when its
    // lower-cased name equals one of them; the order gives no priority.
    static constexpr std::array<const char *, 4> GRID_NAMES = {
        "etrs89_krasovschi42_2dj.grd",
        "etrs89_krasovski42_2dj.grd",
        "etrs89_krass_2dj.grd",
        "romania.dam",
    };

    // Searches `folder` at once. `base_fwd` is the caller's forward
    // transformation; it is kept but not used, and must outlive the provider.
    explicit TransDatRO(QString folder, const ProjTransform *base_fwd = nullptr);

    QString folder;
    std::optional<QString> grid_name;          // file name of the grid found, case kept
    std::pair<double, double> shift{0.0, 0.0}; // calibration shift; never applied
    const ProjTransform *base_fwd = nullptr;

    bool ok() const { return grid_name.has_value(); }
    ProjPoint refine(ProjPoint p) const { return p; }
    ProjPoint unrefine(ProjPoint p) const { return p; }
    // Accepts a control point and changes nothing: a shift on top of the
    // exact transformation would only make it worse.
    bool calibrate(double lat, double lon, double true_e, double true_n);

    // Walks `folder` depth first and sets `grid_name` at the first match.
    void _detect();
};

// Whether `file_name` is one of GRID_NAMES in any letter case.
bool is_grid_name(const QString &file_name);

// The folders searched for a grid under `base_dir`, in order: its sub-folders
// whose names contain "transdat" (any case, in listing order), the fixed
// sub-folders that exist, then `base_dir` itself. Fills `error` and returns an
// empty list when `base_dir` exists but cannot be listed.
QStringList transdatro_candidates(const QString &base_dir, QString *error = nullptr);

// The first candidate provider that found a grid, or null. On a `base_dir`
// that cannot be listed it returns null and fills `error`.
std::unique_ptr<TransDatRO> find_transdatro(const QString &base_dir,
                                            const ProjTransform *base_fwd = nullptr,
                                            QString *error = nullptr);

} // namespace velamira
