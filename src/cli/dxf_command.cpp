// A DXF plan given to "convert": the whole drawing to KML/KMZ, or its points
// through the table's conversion to the other outputs.
#include "cli_command.h"
#include "cli_io.h"

#include "base/settings.h"
#include "formats/dxf_reader.h"
#include "formats/dxf_to_kml.h"

namespace velamira::cli {

int draw_dxf_kml(const DxfDrawing &drawing, const Transformation &to_wgs, const QString &output)
{
    QString error;
    DxfKmlSummary summary;
    const QString skipped = dxf_skipped_report(drawing);
    if (!write_dxf_kml(drawing, to_wgs, output, kml_icon_host(), &summary, &error)) {
        report_error(error);
        return Failed;
    }
    report_error(dxf_kml_report(summary));
    if (!skipped.isEmpty())
        report_error(skipped);
    // Entities outside the grid are missing from the file: the run did not do all it was asked.
    return summary.outside.empty() ? Ok : Failed;
}

} // namespace velamira::cli
