#pragma once
// The window's DXF plan commands: the plan's points into the table
// ("Importă puncte din DXF", also a dropped or opened .dxf file), and the
// whole plan into Google Earth ("DXF → KML/KMZ (Google Earth)", one of the
// exports: export_controller.h).
#include "points/ui/window_context.h"

#include <QObject>
#include <QString>

class QAction;

namespace velamira {

class ExportController;

class DxfController : public QObject {
public:
    DxfController(WindowContext &ctx, ExportController &exports);

    void import_dxf_points();
    // import_dxf_points from its second step on, for a file already chosen.
    void _import_dxf_path(const QString &path);
    void export_dxf_kml();

    // The commands the window places in its "Fișier" menu.
    QAction *act_import_dxf_points;
    QAction *act_export_dxf_kml;

private:
    WindowContext &ctx_;
    ExportController &exports_;
};

} // namespace velamira
