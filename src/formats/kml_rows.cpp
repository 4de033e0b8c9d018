#include "formats/kml_rows.h"

#include "points/number_text.h"

namespace velamira {

RowTexts kml_point_texts(const KmlPoint &point, int index)
{
    RowTexts row;
    row.name = point.name.isEmpty() ? QString::number(index + 1) : point.name;
    row.a = fixed(point.position.lat, 8);
    row.b = fixed(point.position.lon, 8);
    if (point.position.z != 0)
        row.z = fixed(point.position.z, 3);
    row.index = index;
    return row;
}

} // namespace velamira
