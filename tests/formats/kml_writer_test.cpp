// KML/KMZ export: the document text, the two file forms read back by an
// independent reader, and failed writes.
#include "failing_device.h"
#include "formats/kml_reader.h"
#include "formats/kml_writer.h"
#include "formats/output_forms.h"
#include "kml_check.h"
#include "zip_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace velamira;

namespace {

// A coordinates list of one position. Written out, because a braced list
// holding one array is read as a copy of that array by some compilers.
QJsonArray one_position(const QJsonArray &position)
{
    QJsonArray list;
    list.append(position);
    return list;
}

// Has no trailing slash, because the document appends a path that starts with /mapfiles/.
const QString ICON_HOST = QStringLiteral("https://maps.google.com");

// Two points that take different paths: the first needs escaping in its name and description, the
// second has a non-ASCII name, a zero height and no description. Latitude comes before longitude
// here, the reverse of the order in the coordinates element.
std::vector<KmlExportPoint> sample()
{
    return {{QStringLiteral("A&B <1>"), 46.567, 26.9147, 142.3,
             QStringLiteral("gard „vechi” 'x' \"y\"")},
            {QStringLiteral("Pădure 2"), 46.5575817, 26.9807908, 0, QString()}};
}

} // namespace

TEST(KmlBuild, DocumentLineByLine)
{
    const QByteArray doc = _build_kml(sample(), ICON_HOST);
    const QList<QByteArray> lines = doc.split('\n');
    // Compared as UTF-8 bytes. The literal for the second name is split after \x83 because the d
    // that follows is a hex digit and would be read as part of the escape. That point has no
    // description line at all, and its height of 0 is still written as 0.000.
    const QList<QByteArray> expected = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">",
        "<Document>",
        "<name>VelaMira \xC2\xB7 puncte</name>",
        "<Style id=\"topo\"><IconStyle><color>ff8f9e2f</color><scale>0.9</scale><Icon><href>"
        "https://maps.google.com/mapfiles/kml/shapes/placemark_circle.png</href></Icon></IconStyle>"
        "<LabelStyle><scale>0.8</scale></LabelStyle></Style>",
        "<Placemark>",
        "<name>A&amp;B &lt;1&gt;</name>",
        "<styleUrl>#topo</styleUrl>",
        "<description>gard \xE2\x80\x9Evechi\xE2\x80\x9D &#x27;x&#x27; &quot;y&quot;</description>",
        "<Point><coordinates>26.91470000,46.56700000,142.300</coordinates></Point>",
        "</Placemark>",
        "<Placemark>",
        "<name>P\xC4\x83"
        "dure 2</name>",
        "<styleUrl>#topo</styleUrl>",
        "<Point><coordinates>26.98079080,46.55758170,0.000</coordinates></Point>",
        "</Placemark>",
        "</Document></kml>",
    };
    EXPECT_EQ(lines, expected);
    // With no newline at the end, the number of lines is the number of newlines plus one, which
    // the counts in the next test rely on.
    EXPECT_FALSE(doc.endsWith('\n'));
}

TEST(KmlBuild, LineCountsAndEscaping)
{
    std::vector<KmlExportPoint> two = sample();
    two[0].desc.clear();
    // Without descriptions there are 5 lines of head, 5 for each placemark and 1 closing line: 5 +
    // 2 * 5 + 1 = 16, and 6 when there are no points.
    EXPECT_EQ(_build_kml(two, ICON_HOST).count('\n') + 1, 16);
    EXPECT_EQ(_build_kml({}, ICON_HOST).count('\n') + 1, 6);

    // Text that already looks escaped is escaped again, so &amp; becomes &amp;amp; and a reader
    // gets back exactly what was typed. Letters outside ASCII pass through unchanged.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"A&B <1>", "A&amp;B &lt;1&gt;"},
        {"&amp;", "&amp;amp;"},
        {"\"'", "&quot;&#x27;"},
        {"ș ț „x”", "ș ț „x”"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kml_escape(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The icon address from the settings is escaped like any text.
    EXPECT_TRUE(
        _build_kml({}, "http://h?a=1&b=2").contains("<href>http://h?a=1&amp;b=2/mapfiles/"));
}

TEST(KmlBuild, ExportedPointsFollowTheDirection)
{
    const ResultList results = {{"S", {651967.563, 563892.256, 1.5}, "d"},
                                {"X", {1e30, 1e30, 0}, ""}};
    int calls = 0;
    // A plain scaling in place of a real projection, so the expected values can be worked out by
    // hand: 651967.563 / 1e5 = 6.51967563. The 1e30 record is refused, as a point that cannot be
    // converted would be.
    const StereoToWgs to_wgs = [&](const Point &p) -> std::optional<Point> {
        ++calls;
        if (p.east > 1e20)
            return std::nullopt;
        return Point{p.east / 1e5, p.north / 1e5, p.height}; // (lon, lat)
    };
    // WGS84 -> Stereo70 results go back through the conversion; failures are left out.
    const auto back = kml_export_points(results, coordinate_system(SystemId::stereo70), to_wgs);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, "S");
    EXPECT_DOUBLE_EQ(back[0].lon, 6.51967563);
    EXPECT_DOUBLE_EQ(back[0].lat, 5.63892256);
    EXPECT_EQ(back[0].z, 1.5);
    EXPECT_EQ(back[0].desc, "d");
    // Both records were tried, including the one that was left out.
    EXPECT_EQ(calls, 2);
    // Stereo70 -> WGS84 results are latitude, longitude already.
    const auto same = kml_export_points({{"W", {26.9147, 46.567, 142.3}, ""}},
                                        coordinate_system(SystemId::wgs84), to_wgs);
    ASSERT_EQ(same.size(), 1u);
    // The first number of the record, 26.9147, is taken as the longitude and the second as the
    // latitude. The count of calls below stays at 2, so nothing was converted.
    EXPECT_EQ(same[0].lat, 46.567);
    EXPECT_EQ(same[0].lon, 26.9147);
    EXPECT_EQ(calls, 2);
    // When no record can be converted the list is empty; the failure is not reported in any other
    // way.
    EXPECT_TRUE(kml_export_points({{"X", {1e30, 1e30, 0}, ""}},
                                  coordinate_system(SystemId::stereo70), to_wgs)
                    .empty());
}

// Each test gets its own temporary directory, which is removed with its contents when the fixture
// is destroyed.
class KmlWrite : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(KmlWrite, FormsReadBackByAnIndependentReader)
{
    const QByteArray doc = _build_kml(sample(), ICON_HOST);
    // The extension picks the form whatever its case, and a name with another extension or none
    // gets a KMZ.
    const struct {
        const char *name;
        const char *form;
    } cases[] = {
        {"puncte.kmz", "kmz"}, {"PUNCTE.KML", "kml"}, {"puncte.Kml", "kml"},
        {"puncte.txt", "kmz"}, {"puncte", "kmz"},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        QString error;
        ASSERT_TRUE(write_kml(doc, path, &error)) << error.toStdString();
        // The form worked out from the path must agree with what write_kml really put in the file,
        // which the reader reports below.
        EXPECT_EQ(kml_form(output_form_for_path(ExportKind::Kml, path)) == KmlForm::Kml ? "kml"
                                                                                        : "kmz",
                  std::string(c.form));
        const KmlCheck check = check_kml_file(path);
        ASSERT_EQ(check.exit_code, 0) << check.output.toStdString();
        const QJsonObject &s = check.summary;
        EXPECT_EQ(s["form"].toString(), c.form) << c.name;
        EXPECT_EQ(s["line_ends"].toString(), "lf") << c.name;
        EXPECT_FALSE(s["bom"].toBool());
        // Only the plain form can be compared with the document byte for byte; a KMZ is an
        // archive, so its single entry is checked instead.
        if (QString(c.form) == "kmz") {
            const QJsonArray entries = s["entries"].toArray();
            ASSERT_EQ(entries.size(), 1) << c.name;
            EXPECT_EQ(entries[0].toObject()["name"].toString(), "doc.kml");
            EXPECT_EQ(entries[0].toObject()["compression"].toString(), "deflated");
        } else {
            EXPECT_EQ(read_file(path), doc);
        }
        EXPECT_EQ(s["name"].toString(), "VelaMira · puncte");
        EXPECT_EQ(s["color"].toString(), "ff8f9e2f");
        EXPECT_EQ(s["icon"].toString(), ICON_HOST + "/mapfiles/kml/shapes/placemark_circle.png");
        const QJsonArray pms = s["placemarks"].toArray();
        ASSERT_EQ(pms.size(), 2);
        // The reader undoes the escaping, so names and descriptions must equal the original text,
        // not the escaped one.
        EXPECT_EQ(pms[0]["name"].toString(), "A&B <1>");
        EXPECT_EQ(pms[0]["description"].toString(), "gard „vechi” 'x' \"y\"");
        EXPECT_EQ(pms[0]["style"].toString(), "#topo");
        EXPECT_EQ(pms[0]["coordinates"].toArray(), one_position({26.9147, 46.567, 142.3}));
        EXPECT_EQ(pms[1]["name"].toString(), "Pădure 2");
        // An empty description is left out of the document, so it reads back as null rather than
        // as an empty string.
        EXPECT_TRUE(pms[1]["description"].isNull());
        EXPECT_EQ(pms[1]["coordinates"].toArray(), one_position({26.9807908, 46.5575817, 0.0}));
    }
}

TEST_F(KmlWrite, KmzHoldsTheDocumentWithLfLineEnds)
{
    const QByteArray doc = _build_kml(sample(), ICON_HOST);
    QByteArray archive;
    QString error;
    ASSERT_TRUE(make_kmz(doc, &archive, &error)) << error.toStdString();
    // The signature of a ZIP local file header, which opens an archive that has at least one
    // entry.
    EXPECT_TRUE(archive.startsWith("PK\x03\x04"));
    EXPECT_LT(archive.size(), doc.size());
    const QString path = dir.filePath("a.zip");
    // Written directly from the bytes in memory, so the choice of form by file name plays no part
    // here.
    ASSERT_TRUE(write_file(path, archive));
    const KmlCheck check = check_kml_file(path);
    EXPECT_EQ(check.summary["line_ends"].toString(), "lf");
    EXPECT_EQ(check.summary["placemarks"].toArray().size(), 2);
}

TEST_F(KmlWrite, FailedWritesReportAndKeepTheEarlierFile)
{
    const QByteArray doc = _build_kml(sample(), ICON_HOST);
    for (const KmlForm form : {KmlForm::Kml, KmlForm::Kmz}) {
        for (const qint64 limit : {0, 100}) {
            FailingDevice device(limit);
            QString error;
            EXPECT_FALSE(write_kml(doc, form, &device, &error));
            // The message says in Romanian that the disk is full, and must do so for both forms
            // and both limits.
            EXPECT_TRUE(error.contains("discul este plin")) << error.toStdString();
        }
    }
    // On Linux every write to /dev/full fails for lack of space; the other path lies in a
    // directory that does not exist. The message must name the path in both cases.
    for (const char *path : {"/dev/full", "/nu/exista/puncte.kmz"}) {
        QString error;
        EXPECT_FALSE(write_kml(doc, QString::fromLatin1(path), &error)) << path;
        EXPECT_TRUE(error.contains(QString::fromLatin1(path))) << error.toStdString();
    }

    // A disk that fills up in the middle of a regular file: the file size
    // limit of the process makes the write fail there, as root too.
    const QString path = dir.filePath("puncte.kml");
    ASSERT_TRUE(write_file(path, "earlier file"));
    // The .kml form is not compressed, so 2000 placemarks go far beyond the 4096 bytes allowed
    // below. In a KMZ such repeated text could shrink enough to fit.
    std::vector<KmlExportPoint> many(2000, sample()[0]);
    const QByteArray big = _build_kml(many, ICON_HOST);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard one stays, so the process can raise the soft limit
    // back without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    // The result is kept and checked only after the limit and the handler are restored, since both
    // hold for the whole process and would affect the test output and later tests.
    const bool written = write_kml(big, path, &error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(read_file(path), "earlier file");
    // The failed attempt must leave no partial file beside the earlier one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"puncte.kml"});
}

// Results are saved chunk by chunk on every core, never as a whole document:
// what arrives is the document made whole, byte for byte, in both forms, and
// the placemarks written are counted.
TEST_F(KmlWrite, ResultsSavedInChunksAreTheWholeDocument)
{
    ResultList results;
    // The periods 3, 7 and 11 share no factor, so sources, special names and descriptions occur in
    // every combination; i = 231 has all three.
    for (int i = 0; i < 20'001; ++i) {
        ResultRecord r{QString::number(i), {500000.0 + i, 600000.0 + i, std::nullopt}, {}, {}};
        if (i % 3 == 0) // converted from WGS84: the point read is taken
            r.source = Point{26.0 + i * 1e-6, 46.0 + i * 1e-6, 100.0 + i};
        if (i % 7 == 0)
            r.name = QStringLiteral("P&%1 „ă”").arg(i);
        if (i % 11 == 0)
            r.desc = QStringLiteral("gard <%1>").arg(i);
        results.push_back(r);
    }
    // Without a source a point is turned back; every fifth cannot be.
    const StereoToWgs to_wgs = [](const Point &p) -> std::optional<Point> {
        if (int(p.east) % 5 == 0)
            return std::nullopt;
        return Point{p.east / 2e4, p.north / 1.3e4, std::nullopt};
    };
    const CoordinateSystem &stereo = coordinate_system(SystemId::stereo70);
    const std::vector<KmlExportPoint> points = kml_export_points(results, stereo, to_wgs);
    // The reference is built in one piece from the same results, so any placemark lost, repeated
    // or out of order at a chunk border shows as a difference.
    const QByteArray whole = _build_kml(points, ICON_HOST);
    for (const KmlForm form : {KmlForm::Kml, KmlForm::Kmz}) {
        QByteArray bytes;
        QBuffer device(&bytes);
        device.open(QIODevice::WriteOnly);
        QString error;
        std::size_t placed = 0;
        ASSERT_TRUE(
            write_results_kml(results, stereo, to_wgs, ICON_HOST, form, &device, &error, &placed))
            << error.toStdString();
        // Counts the placemarks written, not the results given, so refused points are not
        // included.
        EXPECT_EQ(placed, points.size());
        if (form == KmlForm::Kml) {
            // Compared inside EXPECT_TRUE so that a failure does not print both documents, which
            // run to megabytes.
            EXPECT_TRUE(bytes == whole);
            continue;
        }
        const std::optional<QByteArray> inside = read_kmz_document(bytes, &error);
        ASSERT_TRUE(inside) << error.toStdString();
        EXPECT_TRUE(*inside == whole);
    }
}

// A document of several deflated pieces joins into one stream that an
// independent reader inflates and checks (CRC included); an empty one too.
TEST_F(KmlWrite, KmzOfManyPiecesReadsBack)
{
    const std::vector<KmlExportPoint> many(60'000, sample()[1]);
    const QByteArray doc = _build_kml(many, ICON_HOST);
    // Guards the premise of the test: a placemark takes 147 bytes here, so 60'000 make about 8.8
    // million against the 8'388'608 required. Fewer than about 57'000 would fall short.
    ASSERT_GT(doc.size(), 8 << 20);
    // The compression level may change the size of the archive but not the document read back from
    // it.
    for (const int level : {1, 6}) {
        const QString path = dir.filePath(QStringLiteral("mare%1.kmz").arg(level));
        QString error;
        ASSERT_TRUE(write_kml(doc, path, &error, level)) << error.toStdString();
        const KmlCheck check = check_kml_file(path);
        ASSERT_EQ(check.exit_code, 0) << check.output.toStdString();
        EXPECT_EQ(check.summary["placemarks"].toArray().size(), 60'000);
        // The project's own reader must also accept the archive and return the same bytes.
        const std::optional<QByteArray> inside = read_kmz_document(read_file(path), &error);
        ASSERT_TRUE(inside) << error.toStdString();
        EXPECT_TRUE(*inside == doc);
    }
    QByteArray archive;
    QString error;
    ASSERT_TRUE(make_kmz({}, &archive, &error)) << error.toStdString();
    const std::optional<QByteArray> inside = read_kmz_document(archive, &error);
    // Testing the optional first tells an empty document, which is a success, from a failed read.
    EXPECT_TRUE(inside && inside->isEmpty()) << error.toStdString();
}
