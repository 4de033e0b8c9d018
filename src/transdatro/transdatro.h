#pragma once
// The TransDatRO provider: finds the grid of ANCPI's TransDatRO program
// beside VelaMira and, once the grid is read, does the official ETRS89 <->
// Stereo70 transformation with it. PROJ's EPSG:4326 -> EPSG:3844 operation is
// a 7-parameter Helmert that misses the official coordinates by up to 1.5 m;
// the official transformation replaces it, never corrects its result.
#include "base/proj_transform.h"
#include "transdatro/official_transform.h"

#include <QString>
#include <QStringList>
#include <array>
#include <future>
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

    // Searches `folder` at once.
    explicit TransDatRO(QString folder);

    // A provider of the grid file at `path`, without a search.
    static std::unique_ptr<TransDatRO> for_grid_file(const QString &path);

    QString folder;
    std::optional<QString> grid_name; // file name of the grid found, case kept
    QString grid_path;                // the grid found, whole path
    // The official transformation on the grid, once load_grid() read it.
    std::shared_ptr<const OfficialTransform> official;

    // Whether a grid file was found.
    bool ok() const { return grid_name.has_value(); }
    // Whether the grid was read and validated: the official transformation
    // can be done.
    bool usable() const { return official != nullptr; }
    // Reads and validates the grid found. On failure `official` stays null
    // and `error` says why, in Romanian.
    bool load_grid(QString *error);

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
std::unique_ptr<TransDatRO> find_transdatro(const QString &base_dir, QString *error = nullptr);

// The national grid (RomGEO, CNC) shipped with the program.
inline constexpr char SHIPPED_GRID_NAME[] = "rom_grid3d_25.05.json";

// The provider of the official transformation for a program whose own
// folders are `dirs`, in order (beside the executable, then the installed
// resources): the first TransDatRO grid found in them when it reads and
// validates, otherwise the shipped national grid found in them. Null when
// neither can be used. `notes` gets one line for each problem met on the way
// (a folder that cannot be listed, a grid refused), for the error stream.
std::unique_ptr<TransDatRO> official_provider(const QStringList &dirs, QStringList *notes);

// official_provider() on a thread of its own, so that reading the grid
// overlaps the caller's other start-up work (PROJ's operations).
struct OfficialSearch {
    std::unique_ptr<TransDatRO> provider;
    QStringList notes;
};
std::future<OfficialSearch> start_official_search(const QStringList &dirs);

} // namespace velamira
