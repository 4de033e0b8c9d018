#pragma once
// The window's KML/KMZ import: a KML/KMZ project read either into the table
// or straight into a Stereo70 DXF drawing (through the export command). The
// results' KML/KMZ export is one of the exports (export_controller.h).
#include "formats/kml_reader.h"
#include "points/ui/window_context.h"

#include <QObject>
#include <QString>

class QAction;

namespace velamira {

class ExportController;

class KmlController : public QObject {
public:
    KmlController(WindowContext &ctx, ExportController &exports);

    void import_kml();
    // import_kml from its second step on, for a file already chosen.
    void _import_kml_path(const QString &path);
    // The points of the project at `path` into the table, or, when the table
    // would have more rows than it takes, a refusal and nothing changed.
    void _load_kml_points(const KmlFeatures &feats, const QString &path);
    void _export_kml_to_dxf(const KmlFeatures &feats);

    // The import command the window places, in the menu and on a button.
    QAction *act_import_kml;

private:
    WindowContext &ctx_;
    ExportController &exports_;
};

} // namespace velamira
