#pragma once
// A PROJ coordinate operation between two CRS codes, with the axis order
// normalised for display: geographic CRS take and give (longitude, latitude),
// projected ones (easting, northing).
#include <QString>
#include <memory>

struct pj_ctx;
struct PJconsts;

namespace velamira {

struct ProjPoint {
    double x = 0;
    double y = 0;
};

class ProjTransform {
public:
    // Creates the operation from `from` to `to` (e.g. "EPSG:4326"); returns
    // null and fills `error` when PROJ or its database cannot provide it.
    static std::unique_ptr<ProjTransform> create(const char *from, const char *to, QString *error);
    ~ProjTransform();
    ProjTransform(const ProjTransform &) = delete;
    ProjTransform &operator=(const ProjTransform &) = delete;

    // Transforms one point. Returns false and fills `error` when PROJ fails
    // or gives a non-finite result; `out` is then unspecified.
    bool apply(ProjPoint in, ProjPoint &out, QString *error) const;

private:
    ProjTransform(pj_ctx *ctx, PJconsts *pj) : ctx_(ctx), pj_(pj) {}
    pj_ctx *ctx_;
    PJconsts *pj_;
};

// True when PROJ can be used here: its database is found and knows EPSG:3844.
bool proj_available();

} // namespace velamira
