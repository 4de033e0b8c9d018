// KML/KMZ on App: exporting the results for Google Earth, reading a KML/KMZ
// project into the table or straight into a Stereo70 DXF drawing.
#include "app/ui/app.h"
#include "base/settings.h"
#include "formats/kml_dxf.h"
#include "formats/kml_reader.h"
#include "formats/kml_rows.h"
#include "formats/kml_writer.h"

#include <QFileInfo>

namespace velamira {

// Two counts are in play here: the session's results, and the points that kml_export_points makes
// of them. The second is what gets written, so the emptiness test after it, the status line and
// the information box all go by points.size(). With ten results of which eight become export
// points, the messages say 8.
void App::export_kml()
{
    const QString title = QStringLiteral("Export KML/KMZ");
    if (!convert_all(true)) {
        dialogs->warning(title, QStringLiteral("Niciun punct de exportat."));
        return;
    }
    // KML holds WGS84 longitude and latitude, but the session's results may be Stereo70. The
    // direction flag tells which they are, and the callback supplies the way back from Stereo70,
    // taking east before north.
    const std::vector<KmlExportPoint> points =
        kml_export_points(session_->results(), is_wgs_mode(), [this](double east, double north) {
            return _stereo_to_wgs(east, north);
        });
    // Convert can succeed and still leave no point to place on the map, so this second test stops
    // the export before a file is asked for.
    if (points.empty()) {
        dialogs->warning(title, QStringLiteral("Niciun punct valid."));
        return;
    }
    const QString path =
        dialogs->save_file(QStringLiteral("Salvează KML / KMZ"), QStringLiteral(".kmz"),
                           {{QStringLiteral("KMZ (comprimat)"), QStringLiteral("*.kmz")},
                            {QStringLiteral("KML"), QStringLiteral("*.kml")},
                            {QStringLiteral("Toate"), QStringLiteral("*.*")}},
                           QStringLiteral("puncte.kmz"));
    if (path.isEmpty())
        return;
    QString error;
    if (!write_kml(_build_kml(points, kml_icon_host()), path, &error)) {
        dialogs->error(QStringLiteral("Eroare KML/KMZ"), error);
        return;
    }
    // Remembered only once write_kml has succeeded, which keeps open_save_folder on a file that
    // was really written.
    session_->set_last_saved(path);
    status(QStringLiteral("Exportat: %1 (%2 puncte)")
               .arg(QFileInfo(path).fileName())
               .arg(points.size()));
    dialogs->info(title, QStringLiteral("Salvat %1 puncte în:\n%2\n\nSe poate deschide direct în "
                                        "Google Earth.")
                             .arg(points.size())
                             .arg(path));
}

// Only picks the file. The work is in _import_kml_path, which can also be called with a path that
// is already known.
void App::import_kml()
{
    const QString path =
        dialogs->open_file(QStringLiteral("Importă KML / KMZ"),
                           {{QStringLiteral("KML/KMZ"), QStringLiteral("*.kml *.kmz")},
                            {QStringLiteral("Toate"), QStringLiteral("*.*")}});
    if (path.isEmpty())
        return;
    _import_kml_path(path);
}

// Parses the whole file before asking anything, so the question can state what was found. The
// answer picks one of two separate routes: every feature into a DXF drawing, or the points alone
// into the table.
void App::_import_kml_path(const QString &path)
{
    const QString title = QStringLiteral("Import KML/KMZ");
    QString error;
    const std::optional<KmlFeatures> feats = _parse_kml_file(path, &error);
    if (!feats) {
        dialogs->error(QStringLiteral("Eroare KML/KMZ"), error);
        return;
    }
    const size_t points = feats->points.size();
    const size_t lines = feats->lines.size();
    const size_t polygons = feats->polygons.size();
    // A file that parses but holds none of the three kinds is not an error, hence the information
    // box. One kind is enough to go on: with 0 points and 3 lines the question is still asked.
    if (points == 0 && lines == 0 && polygons == 0) {
        dialogs->info(title, QStringLiteral("Nu am găsit puncte, linii sau poligoane în fișier."));
        return;
    }
    const bool to_dxf = dialogs->ask_yes_no(
        title, QStringLiteral("Am găsit:\n  • %1 puncte\n  • %2 polilinii\n  • %3 poligoane\n\n"
                              "Apasă DA pentru a exporta TOT direct în DXF (Stereo70),\n"
                              "sau NU pentru a încărca doar punctele în tabel.")
                   .arg(points)
                   .arg(lines)
                   .arg(polygons));
    if (to_dxf)
        _export_kml_to_dxf(*feats);
    else
        _load_kml_points(*feats);
}

// Adds the points to the table's existing rows; only blank ones are removed. They are taken out
// first, so the empty rows of a fresh table do not stay above the imported points.
void App::_load_kml_points(const KmlFeatures &feats)
{
    session_->remove_blank_rows();
    // KML coordinates are WGS84, so the session must convert from WGS84 to Stereo70 for the new
    // rows to be read correctly. This also changes the direction for the rows already in the
    // table.
    session_->set_direction(Direction::wgs2st);

    for (size_t i = 0; i < feats.points.size(); ++i) {
        const RowTexts texts = kml_point_texts(feats.points[i], int(i));
        PointRow *row = add_row(false);
        row->var_name.set(texts.name);
        row->var_a.set(texts.a);
        row->var_b.set(texts.b);
        // A point without a height leaves the row's height field as add_row made it.
        if (!texts.z.isEmpty())
            row->var_z.set(texts.z);
    }
    status(QStringLiteral("Încărcate %1 puncte din KML.").arg(feats.points.size()));
}

// Works from the parsed features alone: neither the table nor the session's results are read, so
// Convert is not run. The features are only read here, and the session changes only in its last
// saved path.
void App::_export_kml_to_dxf(const KmlFeatures &feats)
{
    if (!components.dxf) {
        dialogs->error(QStringLiteral("Eroare DXF"),
                       QStringLiteral("Scriitorul DXF lipsește din această instalare.\n\n"
                                      "Reinstalează VelaMira pentru a exporta DXF."));
        return;
    }
    const QString path =
        dialogs->save_file(QStringLiteral("Salvează DXF din KML/KMZ"), QStringLiteral(".dxf"),
                           {{QStringLiteral("DXF"), QStringLiteral("*.dxf")},
                            {QStringLiteral("Toate"), QStringLiteral("*.*")}},
                           QStringLiteral("proiect_kml.dxf"));
    if (path.isEmpty())
        return;
    QString error;
    // The conversion of _wgs_to_stereo (refined while TransDatRO is active),
    // keeping PROJ's reason when a vertex fails.
    const WgsToStereo to_stereo = wgs_to_stereo_with(converter_, session_->use_transdat());
    // A failed write ends here with the writer's message; the last saved path and the status line
    // keep their earlier values.
    if (!write_kml_dxf(feats, to_stereo, path, &error)) {
        dialogs->error(QStringLiteral("Eroare DXF"), error);
        return;
    }
    session_->set_last_saved(path);
    status(QStringLiteral("Exportat DXF din KML: %1").arg(QFileInfo(path).fileName()));
    dialogs->info(QStringLiteral("Export DXF din KML/KMZ"),
                  QStringLiteral("Salvat în:\n%1\n\n  • %2 puncte (block PUNCT)\n  • %3 polilinii\n"
                                 "  • %4 poligoane\n\nDXF-ul se deschide cu zoom pe entități.")
                      .arg(path)
                      .arg(feats.points.size())
                      .arg(feats.lines.size())
                      .arg(feats.polygons.size()));
}

} // namespace velamira
