#pragma once
// A PROJ coordinate operation between two CRS codes, with the axis order
// normalised for display: geographic CRS take and give (longitude, latitude),
// projected ones (easting, northing).
#include <QString>
#include <memory>
#include <optional>

struct pj_ctx;
struct PJconsts;

namespace velamira {

struct ProjApi;

struct ProjPoint {
    double x = 0;
    double y = 0;
};

class ProjTransform {
public:
    // Creates the operation from `from` to `to` (e.g. "EPSG:4326"); returns
    // null and fills `error` when PROJ's library or database cannot provide it.
    static std::unique_ptr<ProjTransform> create(const char *from, const char *to, QString *error);
    ~ProjTransform();
    ProjTransform(const ProjTransform &) = delete;
    ProjTransform &operator=(const ProjTransform &) = delete;

    // Transforms one point. Returns false and fills `error` when PROJ fails
    // or gives a non-finite result; `out` is then unspecified.
    bool apply(ProjPoint in, ProjPoint &out, QString *error) const;

private:
    ProjTransform(const ProjApi &api, pj_ctx *ctx, PJconsts *pj) : api_(api), ctx_(ctx), pj_(pj) {}
    const ProjApi &api_;
    pj_ctx *ctx_;
    PJconsts *pj_;
};

// A rectangle of longitudes and latitudes, in degrees.
struct GeoArea {
    double west = -180, south = -90, east = 180, north = 90;
    bool contains(ProjPoint lon_lat) const
    {
        return lon_lat.x >= west && lon_lat.x <= east && lon_lat.y >= south && lon_lat.y <= north;
    }
};

// The area of use that PROJ's database gives for `crs` (e.g. "EPSG:3844");
// nothing when PROJ cannot tell or is missing.
std::optional<GeoArea> crs_area_of_use(const char *crs);

} // namespace velamira
