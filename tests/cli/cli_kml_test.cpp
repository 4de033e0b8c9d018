// velamira-cli kml: the features of a KML/KMZ file as one JSON document.
#include "../formats/zip_fixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the kml command on files made in a temporary directory and checks the JSON on standard
// output, the messages on standard error and the exit status. run_cli gathers these three in a
// CliRun, whose status of -1 stands until a result replaces it. PROJECT is the common source: it
// is stored as it is for the KML form, packed for the KMZ form, and cut or doubled to make broken
// input.
struct CliRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Closing the write channel gives the program an end of input, so it cannot wait for more.
// QProcess collects both output channels during waitForFinished, so reading them afterwards loses
// nothing and a full pipe cannot block the program.
CliRun run_cli(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(VELAMIRA_CLI), args);
    EXPECT_TRUE(process.waitForStarted());
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The first name has blanks around it, quotes and a letter outside ASCII; the second point has
// neither name nor height; the line has a height on one of its two vertices.
const QByteArray PROJECT =
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
    "<Placemark><name> Borna \"7\" ș </name><Point><coordinates>26.9807908,46.5575817,142.3"
    "</coordinates></Point></Placemark>"
    "<Placemark><Point><coordinates>0.1,-0.30000000000000004</coordinates></Point></Placemark>"
    "<Placemark><name>Drum</name><LineString><coordinates>26.98,46.55 26.99,46.56,3</coordinates>"
    "</LineString></Placemark>"
    "<Placemark><name>Teren</name><Polygon><outerBoundaryIs><LinearRing><coordinates>"
    "1,2 3,4 1,2</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>"
    "</Document></kml>";

} // namespace

TEST(CliKml, PrintsTheFeaturesAsJson)
{
    QTemporaryDir dir;
    const QString kml = dir.filePath("proiect.kml");
    const QString kmz = dir.filePath("proiect.KMZ");
    ASSERT_TRUE(write_file(kml, PROJECT));
    // The upper-case extension and the picture stored ahead of doc.kml check that neither the case
    // of the name nor the order of the entries matters.
    ASSERT_TRUE(write_file(kmz, make_zip({{"files/x.png", "x"}, {"doc.kml", PROJECT}})));
    for (const QString &path : {kml, kmz}) {
        const CliRun r = run_cli({"kml", path});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty());
        QJsonParseError error;
        const QJsonObject doc = QJsonDocument::fromJson(r.out, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        const QJsonArray points = doc["points"].toArray();
        ASSERT_EQ(points.size(), 2);
        // The outer blanks are trimmed, while the inner quotes survive the escaping in JSON.
        EXPECT_EQ(points[0]["name"].toString(), "Borna \"7\" ș");
        EXPECT_EQ(points[0]["coord"].toArray(), QJsonArray({26.9807908, 46.5575817, 142.3}));
        EXPECT_EQ(points[1]["name"].toString(), "");
        // Full precision: the shortest text that reads back as the same number.
        EXPECT_TRUE(r.out.contains("[0.1,-0.30000000000000004,0]")) << r.out.toStdString();
        // A missing height becomes 0, so every position has three numbers: "26.98,46.55" is
        // printed with a third value of 0, and the other vertex keeps its 3.
        EXPECT_EQ(doc["lines"].toArray(),
                  QJsonArray({QJsonObject{{"name", "Drum"},
                                          {"coords", QJsonArray({QJsonArray{26.98, 46.55, 0},
                                                                 QJsonArray{26.99, 46.56, 3}})}}}));
        const QJsonArray polygons = doc["polygons"].toArray();
        ASSERT_EQ(polygons.size(), 1);
        // The closing position is kept: "1,2 3,4 1,2" gives three entries, not two.
        EXPECT_EQ(polygons[0]["coords"].toArray().size(), 3);
    }
}

TEST(CliKml, ErrorsAndUsage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("dosar.kml"));
    const QString empty_kmz = dir.filePath("gol.kmz");
    ASSERT_TRUE(write_file(empty_kmz, make_zip({{"a.txt", "x"}})));
    const QString bad = dir.filePath("rau.kml");
    ASSERT_TRUE(write_file(bad, "<kml><Placemark></kml>"));
    const QString truncated = dir.filePath("taiat.kmz");
    const QByteArray zip = make_zip({{"doc.kml", PROJECT}});
    // A ZIP archive is found through the record at its end, which half a file no longer has.
    ASSERT_TRUE(write_file(truncated, zip.left(zip.size() / 2)));
    const QString trailing = dir.filePath("coada.kml");
    // XML allows one root element. The first document is complete by itself, so the reader has to
    // go on past its end to notice the second.
    ASSERT_TRUE(write_file(trailing, PROJECT + PROJECT));
    const QString nothing = dir.filePath("nimic.kml");
    ASSERT_TRUE(write_file(nothing, "<kml xmlns='x'><Placemark/></kml>"));

    // Status 1 stands for a file that cannot be used and status 2 for a wrong command line.
    const struct {
        const char *what;
        QStringList args;
        int status;
        const char *err_part;
    } cases[] = {
        {"missing file", {"kml", dir.filePath("lipsa.kml")}, 1, "lipsa.kml”: fișierul nu există"},
        {"a directory", {"kml", dir.filePath("dosar.kml")}, 1, "este un folder, nu un fișier"},
        {"KMZ without a document", {"kml", empty_kmz}, 1, "KMZ fără fișier .kml înăuntru"},
        {"malformed XML", {"kml", bad}, 1, "XML invalid"},
        {"a second document after the first",
         {"kml", trailing},
         1,
         "XML invalid: după elementul rădăcină"},
        {"truncated KMZ", {"kml", truncated}, 1, "Arhiva KMZ nu poate fi citită"},
        {"no file", {"kml"}, 2, "kml: lipsește fișierul KML sau KMZ"},
        {"two files", {"kml", bad, bad}, 2, "kml: se poate da un singur fișier"},
        {"unknown option", {"kml", "--bogus"}, 2, "kml: opțiune necunoscută „--bogus”"},
    };
    for (const auto &c : cases) {
        const CliRun r = run_cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.what;
        // Nothing may be printed before the whole file has proved readable; in the case with two
        // documents, the features of the first must not appear.
        EXPECT_TRUE(r.out.isEmpty()) << c.what << ": " << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.err_part)) << c.what << ": " << r.err.toStdString();
    }

    // A readable document without geometry is a success with three empty arrays, unlike a KMZ that
    // contains no document at all.
    const CliRun none = run_cli({"kml", nothing});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "{\"points\":[],\"lines\":[],\"polygons\":[]}\n");

    const CliRun help = run_cli({"--help"});
    EXPECT_TRUE(help.out.contains("kml FILE"));
    const CliRun kml_help = run_cli({"kml", "--help"});
    EXPECT_EQ(kml_help.status, 0);
    EXPECT_TRUE(kml_help.out.startsWith("utilizare: velamira-cli kml FILE"));
}
