#include "recognition/point_area.h"

namespace velamira {

bool in_point_area(BulkMode mode, double a, double b, std::optional<double> z)
{
    if (z && !(*z >= -500 && *z <= 5000))
        return false;
    if (mode == BulkMode::Wgs84)
        return a >= 43.5 && a <= 48.5 && b >= 20 && b <= 30.5;
    return a >= 100000 && a <= 900000 && b >= 200000 && b <= 800000;
}

} // namespace velamira
