#pragma once
// The positions of a KML/KMZ project in Stereo70, converted before the
// KML-to-DXF drawing is made: on every core for a large project when the
// conversion is a Converter's, each thread with PROJ operations of its own.
#include "formats/kml_dxf.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace velamira {

// The smallest box around every converted vertex.
struct StereoBox {
    bool empty = true;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;

    void add(double x, double y)
    {
        if (empty) {
            xmin = xmax = x;
            ymin = ymax = y;
            empty = false;
            return;
        }
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    void add(const StereoBox &other)
    {
        if (!other.empty) {
            add(other.xmin, other.ymin);
            add(other.xmax, other.ymax);
        }
    }
};

// The conversion wgs_to_stereo_with() wraps; kml_in_stereo() recognises it in
// a WgsToStereo, to convert on every core.
struct TransformationToStereo {
    Transformation transformation; // from WGS84

    static bool convert(const Transformation &t, double lon, double lat, ProjPoint &east_north,
                        QString *error);
    bool operator()(double lon, double lat, ProjPoint &east_north, QString *error) const
    {
        return convert(transformation, lon, lat, east_north, error);
    }
};

// Every position of the features in Stereo70: the points, then the vertices of
// every line, then those of every polygon.
struct KmlInStereo {
    std::vector<ProjPoint> points;
    std::vector<DxfVertex> vertices;
    // Path k (lines, then polygons) has vertices [starts[k], starts[k + 1]).
    std::vector<std::size_t> starts{0};
    StereoBox box;

    std::size_t line_count = 0;

    const DxfVertex *path(std::size_t k) const { return vertices.data() + starts[k]; }
    std::size_t path_size(std::size_t k) const { return starts[k + 1] - starts[k]; }
};

// Every point and vertex of `features` converted, or nullptr with the message
// of the first failure in document order in *error (may be null): a position
// that cannot be converted (points, then lines, then polygons) or a point
// height too long for its COTA text.
std::shared_ptr<KmlInStereo> kml_in_stereo(const KmlFeatures &features,
                                           const WgsToStereo &to_stereo, QString *error);

} // namespace velamira
