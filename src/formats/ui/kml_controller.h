#pragma once
// The window's KML/KMZ commands: the results exported as placemarks for
// Google Earth, and a KML/KMZ project read either into the table or straight
// into a Stereo70 DXF drawing.
#include "formats/kml_reader.h"
#include "points/ui/window_context.h"

#include <QString>
#include <functional>

namespace velamira {

class KmlController {
public:
    // Runs Convert; `silent` keeps the status line as it is. False when
    // there is no result.
    using ConvertAll = std::function<bool(bool silent)>;

    KmlController(WindowContext &ctx, ConvertAll convert_all);

    void export_kml();
    void import_kml();
    // import_kml from its second step on, for a file already chosen.
    void _import_kml_path(const QString &path);
    void _load_kml_points(const KmlFeatures &feats);
    void _export_kml_to_dxf(const KmlFeatures &feats);

private:
    WindowContext &ctx_;
    ConvertAll convert_all_;
};

} // namespace velamira
