// Export KML/KMZ and "Adaugă din KML/KMZ" on the main window.
#include "../dxf_check.h"
#include "../kml_check.h"
#include "../session_rows.h"
#include "../zip_fixture.h"
#include "app_fixture.h"
#include "points/table_rows.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace velamira;

namespace {

// Three ways to have no height and no name: the third coordinate missing, 0 or 0.0, and the name
// element missing or holding only spaces. All three points end with an empty height and with the
// number of their row as name.
const char *POINTS_KML =
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
    "<Placemark><Point><coordinates>26.1,46.2</coordinates></Point></Placemark>"
    "<Placemark><name>  </name><Point><coordinates>26.2,46.3,0</coordinates></Point></Placemark>"
    "<Placemark><Point><coordinates>26.3,46.4,0.0</coordinates></Point></Placemark>"
    "</Document></kml>";

// Covers each kind of geometry, without the kml namespace: a point with a height, a line, a
// polygon whose ring repeats its first position at the end, and a LineString with a single
// position. The import dialog counts that last one among its 2 polylines.
const char *MIXED_KML =
    "<kml><Placemark><name>Borna 7</name><Point><coordinates>26.9807908,46.5575817,142.3"
    "</coordinates></Point></Placemark>"
    "<Placemark><name>Drum</name><LineString><coordinates>26.98,46.55 26.99,46.56</coordinates>"
    "</LineString></Placemark>"
    "<Placemark><name>Teren</name><Polygon><outerBoundaryIs><LinearRing><coordinates>"
    "26.97,46.55 26.98,46.55 26.98,46.56 26.97,46.55</coordinates></LinearRing></outerBoundaryIs>"
    "</Polygon></Placemark>"
    "<Placemark><name>Singur</name><LineString><coordinates>26.99,46.57</coordinates></LineString>"
    "</Placemark></kml>";

} // namespace

class KmlCommands : public AppFixture {
protected:
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(write_file(path, bytes));
        return path;
    }
    QStringList table() const { return row_texts(app->session()); }
    QTemporaryDir dir;
};

TEST_F(KmlCommands, ExportKmzAndKmlThroughTheSaveDialog)
{
    // &, < and > have to be escaped in the XML; the reader must get them back as typed.
    fill(0, "A&B <1>", "46.5575817", "26.9807908", "142.3", "gard „vechi”");
    fill(1, "", "46.5670", "26.9147");
    const QString kmz = dir.filePath("puncte.kmz");
    dialogs->file_answers.push_back(kmz);
    app->exports().export_kml();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].kind, "save_file");
    EXPECT_EQ(dialogs->shown[0].title, "Salvează KML / KMZ");
    // The recorded text of a save dialog joins the filters, the default extension and the proposed
    // name with bars.
    EXPECT_EQ(dialogs->shown[0].text,
              "KMZ (comprimat) (*.kmz);;KML (*.kml);;Toate (*.*) | .kmz | puncte.kmz");
    EXPECT_EQ(last_dialog().kind, "info");
    EXPECT_EQ(last_dialog().title, "Export KML/KMZ");
    EXPECT_EQ(last_dialog().text,
              "Salvat 2 puncte în:\n" + kmz + "\n\nSe poate deschide direct în Google Earth.");
    EXPECT_EQ(status(), "Exportat: puncte.kmz (2 puncte)");
    EXPECT_EQ(app->session().last_saved(), kmz);

    // WGS84 -> Stereo70: the typed points, through Stereo70 and back.
    KmlCheck check = check_kml_file(kmz);
    ASSERT_EQ(check.exit_code, 0) << check.output.toStdString();
    EXPECT_EQ(check.summary["form"].toString(), "kmz");
    const QJsonArray pms = check.summary["placemarks"].toArray();
    ASSERT_EQ(pms.size(), 2);
    EXPECT_EQ(pms[0]["name"].toString(), "A&B <1>");
    EXPECT_EQ(pms[0]["description"].toString(), "gard „vechi”");
    // KML puts longitude first, so index 0 is the 26.98 typed as the second value. The two
    // horizontal values pass through two conversions and get a tolerance; the height does not
    // change and is compared exactly.
    EXPECT_NEAR(pms[0]["coordinates"][0][0].toDouble(), 26.9807908, 1e-7);
    EXPECT_NEAR(pms[0]["coordinates"][0][1].toDouble(), 46.5575817, 1e-7);
    EXPECT_EQ(pms[0]["coordinates"][0][2].toDouble(), 142.3);
    EXPECT_EQ(pms[1]["name"].toString(), "2");
    EXPECT_TRUE(pms[1]["description"].isNull());

    // Stereo70 -> WGS84: the results are written as they are.
    app->session().set_direction(Direction::st2wgs);
    fill(0, "S", "651967.563", "563892.256", "142.3");
    // Clears the row filled in the first half of the test, which would otherwise be exported as a
    // second placemark.
    fill(1, "", "", "");
    const QString kml = dir.filePath("PUNCTE.KML");
    dialogs->file_answers.push_back(kml);
    app->exports().export_kml();
    check = check_kml_file(kml);
    EXPECT_EQ(check.summary["form"].toString(), "kml");
    ASSERT_EQ(check.summary["placemarks"].toArray().size(), 1);
    const ResultRecord &r = app->session().results().at(0);
    // The expected text is built from the session's own result, longitude before latitude with 8
    // decimals and the height with 3, so a value converted again or rounded otherwise on its way
    // to the file would not match.
    EXPECT_TRUE(read_file(kml).contains(QStringLiteral("<coordinates>%1,%2,142.300</coordinates>")
                                            .arg(r.point.east, 0, 'f', 8)
                                            .arg(r.point.north, 0, 'f', 8)
                                            .toUtf8()));
    EXPECT_EQ(app->session().last_saved(), kml);
}

TEST_F(KmlCommands, ExportWithoutPointsCancelledOrFailing)
{
    // With nothing to export the warning comes before any file dialog, which is why it is the only
    // one shown.
    app->exports().export_kml();
    EXPECT_EQ(last_dialog().kind, "warning");
    EXPECT_EQ(last_dialog().title, "Export KML/KMZ");
    EXPECT_EQ(last_dialog().text, "Niciun punct de exportat.");
    EXPECT_EQ(dialogs->shown.size(), 1u);

    fill(0, "A", "46.5", "26.9");
    app->exports().export_kml(); // cancelled save dialog
    EXPECT_EQ(last_dialog().kind, "save_file");
    EXPECT_FALSE(app->session().last_saved());

    app->main_window().status("înainte");
    // Two kinds of failure: /dev/full can be opened but refuses writes as a full disk does, while
    // the second path lies in a directory that does not exist, so the file cannot be created at
    // all. Neither may touch the status or the last saved path.
    for (const char *path : {"/dev/full", "/nu/exista/puncte.kmz"}) {
        dialogs->file_answers.push_back(QString::fromLatin1(path));
        app->exports().export_kml();
        EXPECT_EQ(last_dialog().kind, "error") << path;
        EXPECT_EQ(last_dialog().title, "Eroare KML/KMZ") << path;
        EXPECT_TRUE(last_dialog().text.contains(QString::fromLatin1(path))) << path;
        EXPECT_EQ(status(), "înainte");
        EXPECT_FALSE(app->session().last_saved());
    }
}

TEST_F(KmlCommands, ImportAsksThenLoadsPoints)
{
    const QString path = file("puncte.kml", POINTS_KML);
    // Set against the direction the import needs, as KML coordinates are WGS84, so that the switch
    // is visible afterwards.
    app->session().set_direction(Direction::st2wgs);
    dialogs->file_answers.push_back(path);
    dialogs->yes_no_answers = {false};
    app->kml().import_kml();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].kind, "open_file");
    EXPECT_EQ(dialogs->shown[0].title, "Importă KML / KMZ");
    EXPECT_EQ(dialogs->shown[0].text, "KML/KMZ (*.kml *.kmz);;Toate (*.*)");
    EXPECT_EQ(dialogs->shown[1].kind, "yes_no");
    EXPECT_EQ(dialogs->shown[1].title, "Import KML/KMZ");
    EXPECT_EQ(
        dialogs->shown[1].text,
        "Am găsit:\n  • 3 puncte\n  • 0 polilinii\n  • 0 poligoane\n\nApasă DA pentru a "
        "exporta TOT direct în DXF (Stereo70),\nsau NU pentru a încărca doar punctele în tabel.");
    // Two blank rows: one stays, then the points named by their row's position.
    EXPECT_EQ(table(), QStringList({"||||", "2|46.20000000|26.10000000||",
                                    "3|46.30000000|26.20000000||", "4|46.40000000|26.30000000||"}));
    EXPECT_TRUE(app->session().is_wgs_mode());
    EXPECT_EQ(status(), "Încărcate 3 puncte din KML.");
    EXPECT_TRUE(app->session().results().empty());

    // Rows with data stay above; heights other than 0 are written.
    const QString mixed = file("proiect.kml", MIXED_KML);
    dialogs->file_answers.push_back(mixed);
    dialogs->yes_no_answers = {false};
    app->kml().import_kml();
    const QStringList rows = table();
    // The 3 rows imported before are kept and 1 is added. Existing names are not renumbered, so
    // the first row stays „2” although it is now at the top.
    ASSERT_EQ(rows.size(), 4); // the blank row goes now that others remain
    EXPECT_EQ(rows[0], "2|46.20000000|26.10000000||");
    EXPECT_EQ(rows[3], "Borna 7|46.55758170|26.98079080|142.300|");
    EXPECT_EQ(status(), "Încărcat 1 punct din KML.");
}

TEST_F(KmlCommands, ImportWithoutPointsStillTidiesTheTable)
{
    const QString path =
        file("linii.kml", "<kml><Placemark><LineString><coordinates>1,2 3,4</coordinates>"
                          "</LineString></Placemark></kml>");
    // A height alone does not make a row a point, so this row counts as blank and is removed,
    // while the one with coordinates stays.
    fill(0, "", "", "", "5");
    fill(1, "X", "46.1", "26.1");
    app->session().set_direction(Direction::st2wgs);
    dialogs->file_answers.push_back(path);
    dialogs->yes_no_answers = {false};
    app->kml().import_kml();
    EXPECT_EQ(table(), QStringList({"X|46.1|26.1||"}));
    // The direction changes even though no point was loaded.
    EXPECT_TRUE(app->session().is_wgs_mode());
    EXPECT_EQ(status(), "Încărcate 0 puncte din KML.");
}

TEST_F(KmlCommands, ImportIntoDxf)
{
    const QString path = file("proiect.kml", MIXED_KML);
    const QString dxf = dir.filePath("proiect_kml.dxf");
    app->session().set_direction(
        Direction::st2wgs); // the drawing is Stereo70 whatever the direction
    // No answer is queued for the question, which then counts as yes and leads to the drawing. The
    // two paths serve the open and the save dialog.
    dialogs->file_answers = {path, dxf};
    app->kml().import_kml();
    ASSERT_EQ(dialogs->shown.size(), 4u);
    EXPECT_TRUE(dialogs->shown[1].text.startsWith(
        QStringLiteral("Am găsit:\n  • 1 punct\n  • 2 polilinii\n  • 1 poligon\n\nApasă DA")))
        << dialogs->shown[1].text.toStdString();
    EXPECT_EQ(dialogs->shown[2].title, "Salvează DXF din KML/KMZ");
    EXPECT_EQ(dialogs->shown[2].text, "DXF (*.dxf);;Toate (*.*) | .dxf | proiect_kml.dxf");
    EXPECT_EQ(last_dialog().kind, "info");
    EXPECT_EQ(last_dialog().title, "Export DXF din KML/KMZ");
    EXPECT_EQ(last_dialog().text, "Salvat în:\n" + dxf +
                                      "\n\n  • 1 punct (block PUNCT)\n  • 2 polilinii\n  • 1 "
                                      "poligon\n\nDXF-ul se deschide cu zoom pe entități.");
    EXPECT_EQ(status(), "Exportat DXF din KML: proiect_kml.dxf");
    EXPECT_EQ(app->session().last_saved(), dxf);
    EXPECT_EQ(table(), QStringList({"||||", "||||"}));

    const DxfCheck check = check_dxf_file(dxf);
    ASSERT_EQ(check.exit_code, 0) << check.output.toStdString();
    const QJsonArray inserts = check.summary["modelspace"]["inserts"].toArray();
    ASSERT_EQ(inserts.size(), 1);
    // The insertion point is 26.9807908, 46.5575817 converted to Stereo70, with one centimetre of
    // tolerance.
    EXPECT_NEAR(inserts[0]["insert"][0].toDouble(), 651967.563, 0.01);
    EXPECT_NEAR(inserts[0]["insert"][1].toDouble(), 563892.256, 0.01);
    EXPECT_EQ(inserts[0]["attribs"]["DENPCT"]["value"].toString(), "Borna 7");
    EXPECT_EQ(inserts[0]["attribs"]["COTA"]["value"].toString(), "142.30");
    const QJsonArray polylines = check.summary["modelspace"]["lwpolylines"].toArray();
    // The line and the ring are both lwpolylines, told apart by their layer. The ring keeps the 4
    // positions it has in the KML, the repeated first one included, besides being marked as
    // closed.
    ASSERT_EQ(polylines.size(), 2);
    EXPECT_EQ(polylines[0]["layer"].toString(), "Polilinii");
    EXPECT_EQ(polylines[1]["layer"].toString(), "Poligoane");
    EXPECT_TRUE(polylines[1]["closed"].toBool());
    EXPECT_EQ(polylines[1]["points"].toArray().size(), 4);
}

TEST_F(KmlCommands, DxfCancelledFailedOrUnavailable)
{
    const QString path = file("proiect.kml", MIXED_KML);
    app->main_window().status("înainte");
    dialogs->file_answers = {path}; // then the save dialog is cancelled
    app->kml().import_kml();
    EXPECT_EQ(last_dialog().kind, "save_file");

    // It is the writing of the drawing that fails here, so the error is a DXF one although the
    // input is a KML, and the status set above must survive both attempts.
    dialogs->file_answers = {path, "/dev/full"};
    app->kml().import_kml();
    EXPECT_EQ(last_dialog().kind, "error");
    EXPECT_EQ(last_dialog().title, "Eroare DXF");
    EXPECT_TRUE(last_dialog().text.contains("/dev/full"));
    EXPECT_EQ(status(), "înainte");
    EXPECT_FALSE(app->session().last_saved());

    // Starts again with the second component off. One path is enough: the import ends with the
    // message about the missing writer before asking where to save.
    make(Components{true, false});
    dialogs->file_answers = {path};
    app->kml().import_kml();
    EXPECT_EQ(last_dialog().title, "Eroare DXF");
    EXPECT_TRUE(last_dialog().text.startsWith("Scriitorul DXF lipsește"));
}

TEST_F(KmlCommands, NothingFoundAndUnreadableFiles)
{
    // One filled row, so that a failed import which cleared or changed the table would show.
    fill(0, "A", "46.1", "26.1");
    const QStringList before = table();
    app->kml().import_kml(); // cancelled
    EXPECT_EQ(dialogs->shown.size(), 1u);

    dialogs->file_answers.push_back(
        file("ns.kml", "<kml xmlns='http://www.opengis.net/kml/2.2'><Placemark><Point><coordinates>"
                       "1,2</coordinates></Point></Placemark></kml>"));
    app->kml().import_kml();
    EXPECT_EQ(last_dialog().kind, "info");
    EXPECT_EQ(last_dialog().title, "Import KML/KMZ");
    EXPECT_EQ(last_dialog().text, "Nu am găsit puncte, linii sau poligoane în fișier.");

    // &b; expands to 5 times 10, just 50 characters, so it is the entities themselves that are
    // refused and not the size they reach.
    QByteArray laughs = "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                        "<kml><Placemark><name>&b;</name></Placemark></kml>";
    // Also the source of the cut archive below: a ZIP without a comment ends in a record of 22
    // bytes, so taking 30 off removes that record and 8 bytes of the directory before it.
    const QByteArray kmz = make_zip({{"doc.kml", POINTS_KML}});
    ASSERT_TRUE(QDir(dir.path()).mkdir("dosar.kml"));
    // The length 16 is given for the junk bytes because they hold zeros, where a plain C string
    // would end. Repeating a whole document gives a second root element. The ZIP64 locator points
    // at 2^64 - 56, far outside the archive, and no ZIP64 record is written.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message_part;
    } cases[] = {
        {"gol.kmz", make_zip({{"a.txt", "x"}}), "KMZ fără fișier .kml înăuntru"},
        {"taiat.kmz", kmz.left(kmz.size() - 30), "Arhiva KMZ nu poate fi citită"},
        {"rau.kml", "<kml><Placemark>", "XML invalid"},
        {"laughs.kml", laughs, "entități"},
        {"junk.kml", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "XML invalid"},
        {"dosar.kml", {}, "Nu pot citi fișierul"},
        {"doua.kml", QByteArray(POINTS_KML).repeated(2), "XML invalid: după elementul rădăcină"},
        {"zip64.kmz", make_zip64_end(~0ull - 55, 0, false), "Arhiva KMZ nu poate fi citită"},
    };
    for (const auto &c : cases) {
        // Empty bytes mark the directory case: nothing is written, and the path of the directory
        // made above, which exists but cannot be read as a file, is used.
        const QString path = c.bytes.isEmpty() ? dir.filePath(c.name) : file(c.name, c.bytes);
        dialogs->file_answers.push_back(path);
        // The dialogs pile up over the loop, so the count is taken per case: one to open, one for
        // the error, and no question between them.
        const size_t shown = dialogs->shown.size();
        app->kml().import_kml();
        EXPECT_EQ(dialogs->shown.size(), shown + 2) << c.name; // open dialog, error box
        EXPECT_EQ(last_dialog().kind, "error") << c.name;
        EXPECT_EQ(last_dialog().title, "Eroare KML/KMZ") << c.name;
        EXPECT_TRUE(last_dialog().text.contains(QString::fromUtf8(c.message_part)))
            << c.name << ": " << last_dialog().text.toStdString();
        EXPECT_EQ(table(), before) << c.name;
    }
    EXPECT_FALSE(app->session().last_saved());
}

// A project that would leave the table with more rows than it takes is
// refused when its points are to go into the table, and the table, the
// direction and the status stay as they were; the drawing takes it whole.
TEST_F(KmlCommands, ProjectTooLargeForTheTableIsRefused)
{
    QByteArray kml = "<kml><Document>";
    const QByteArray placemark =
        "<Placemark><Point><coordinates>26.1,46.2</coordinates></Point></Placemark>";
    // The project alone would just fit, with exactly 300000 points; the one row filled below makes
    // 300001.
    kml += placemark.repeated(TABLE_ROW_LIMIT);
    kml += "</Document></kml>";
    const QString path = file("mare.kmz", make_zip({{"doc.kml", kml}}));
    fill(0, "A", "651967.563", "563892.256");
    app->session().set_direction(Direction::st2wgs);
    app->main_window().status("înainte");
    const QStringList before = table();

    dialogs->file_answers.push_back(path);
    dialogs->yes_no_answers = {false};
    app->kml().import_kml();
    // Open dialog, question, warning: the refusal comes after the answer, since the limit concerns
    // the table and not the drawing.
    ASSERT_EQ(dialogs->shown.size(), 3u);
    EXPECT_EQ(last_dialog().kind, "warning");
    EXPECT_EQ(last_dialog().title, "Import KML/KMZ");
    EXPECT_EQ(last_dialog().text,
              "Proiectul „mare.kmz” are 300000 de puncte, iar tabelul are deja 1 rând completat; "
              "împreună ar fi 300001 rânduri, dar tabelul ține cel mult 300000 de rânduri. "
              "Golește tabelul, împarte proiectul sau convertește-l cu velamira-cli convert, care "
              "nu are această limită.");
    EXPECT_EQ(table(), before);
    EXPECT_EQ(app->session().direction(), Direction::st2wgs);
    EXPECT_EQ(status(), "înainte");

    const QString dxf = dir.filePath("mare_kml.dxf");
    dialogs->file_answers = {path, dxf};
    dialogs->yes_no_answers = {true};
    app->kml().import_kml();
    EXPECT_EQ(last_dialog().kind, "info");
    EXPECT_EQ(last_dialog().title, "Export DXF din KML/KMZ");
    EXPECT_EQ(app->session().last_saved(), dxf);
    EXPECT_EQ(table(), before);
}
