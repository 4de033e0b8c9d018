#pragma once
// The window's DXF plan commands: the plan's points into the table
// ("Importă puncte din DXF", also a dropped or opened .dxf file), and the
// whole plan into Google Earth ("DXF → KML/KMZ (Google Earth)").
#include "points/ui/window_context.h"

#include <QString>

namespace velamira {

class DxfController {
public:
    explicit DxfController(WindowContext &ctx);

    void import_dxf_points();
    // import_dxf_points from its second step on, for a file already chosen.
    void _import_dxf_path(const QString &path);
    void export_dxf_kml();

private:
    WindowContext &ctx_;
};

} // namespace velamira
