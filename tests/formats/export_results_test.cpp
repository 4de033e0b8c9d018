// The export of a session's results, which the window and velamira-cli share:
// which export and which file form a path asks for, what nothing to write
// gives, and that a failed write leaves the file that was there.
#include "formats/export_results.h"
#include "formats/kml_reader.h"
#include "formats/packed_results.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Results after Stereo70 -> WGS84: they need no conversion to become
// placemarks, so a converter without PROJ serves.
void fill(Session &session, Direction direction)
{
    session.set_direction(direction);
    session.set_results(
        {{"101", {26.9147, 46.567, 142.3}, "gard, nou"}, {"2", {26.9, 46.5, 0}, ""}});
}

} // namespace

TEST(ExportResults, TheOutputsEndingPicksTheExport)
{
    const struct {
        const char *path;
        ExportKind kind;
    } cases[] = {
        {"puncte.dxf", ExportKind::Dxf},        {"PUNCTE.DXF", ExportKind::Dxf},
        {"puncte.kml", ExportKind::Kml},        {"puncte.Kmz", ExportKind::Kml},
        {"puncte.csv", ExportKind::Text},       {"puncte.txt", ExportKind::Text},
        {"puncte.dxf.txt", ExportKind::Text},   {"puncte", ExportKind::Text},
        {"dosar.dxf/puncte", ExportKind::Text},
    };
    for (const auto &c : cases)
        EXPECT_EQ(export_kind_for_path(QString::fromLatin1(c.path)), c.kind) << c.path;
}

// Within one export the ending chooses the form, as the save dialog's name
// does in the window: the Text export gives CSV only for ".csv", the Kml
// export plain KML only for ".kml", and the Dxf export a drawing whatever
// the ending.
TEST(ExportResults, EachExportWritesTheFormItsPathAsksFor)
{
    QTemporaryDir dir;
    Session session;
    fill(session, Direction::st2wgs);
    const Converter no_proj;
    const struct {
        ExportKind kind;
        const char *name;
        QByteArray begins;
    } cases[] = {
        {ExportKind::Text, "a.txt", "101 46.56700000 26.91470000 142.300 gard, nou\n"},
        {ExportKind::Text, "b.dxf", "101 46.56700000 26.91470000 142.300 gard, nou\n"},
        {ExportKind::Text, "c.CSV", "Nume,Lat,Lon,Z,Descriere\r\n"},
        {ExportKind::Text, "d.csv.txt", "101 46.56700000 26.91470000"},
        {ExportKind::Dxf, "e.txt", "  0\nSECTION\n"},
        {ExportKind::Kml, "f.KML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {ExportKind::Kml, "g.txt", "PK\x03\x04"},
        {ExportKind::Kml, "h.kmz", "PK\x03\x04"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const ExportOutcome out = export_results(session, c.kind, path, no_proj, "https://h");
        ASSERT_EQ(out.status, ExportOutcome::Written) << out.error.toStdString();
        EXPECT_EQ(out.points, 2u);
        EXPECT_TRUE(read_file(path).startsWith(c.begins)) << read_file(path).left(80).data();
    }
    EXPECT_FALSE(session.last_saved()) << "the caller records the saved file";
}

TEST(ExportResults, NothingToWriteMakesNoFile)
{
    QTemporaryDir dir;
    const Converter no_proj;
    Session empty;
    for (const ExportKind kind : {ExportKind::Text, ExportKind::Dxf, ExportKind::Kml}) {
        const ExportOutcome out =
            export_results(empty, kind, dir.filePath("gol.kmz"), no_proj, "https://h");
        EXPECT_EQ(out.status, ExportOutcome::NothingToWrite);
        EXPECT_EQ(out.error, NOTHING_TO_EXPORT);
    }

    // Stereo70 results that cannot be turned back to WGS84 (here: no PROJ)
    // give no placemark; the other exports still write them.
    Session stereo;
    fill(stereo, Direction::wgs2st);
    EXPECT_TRUE(session_kml_points(stereo, no_proj).empty());
    const ExportOutcome kml =
        export_results(stereo, ExportKind::Kml, dir.filePath("gol.kmz"), no_proj, "https://h");
    EXPECT_EQ(kml.status, ExportOutcome::NothingToWrite);
    EXPECT_EQ(kml.error, NO_VALID_POINT);
    EXPECT_EQ(kml.points, 0u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(export_results(stereo, ExportKind::Text, dir.filePath("a.txt"), no_proj, {}).status,
              ExportOutcome::Written);
}

TEST(ExportResults, PlacemarksComeBackThroughTheSessionsConversion)
{
    Converter converter;
    QString error;
    ASSERT_TRUE(create_transforms(converter, &error)) << error.toStdString();
    Session session;
    session.set_use_transdat(false);
    // Easting and northing from cs2cs (PROJ 9.1.1) for 46.5575817, 26.9807908;
    // the last point lies far outside Stereo70's area and is left out.
    session.set_results({{"A", {651967.563, 563892.256, 1.5}, "d"},
                         {"B", {646876.315, 564814.331, 0}, ""},
                         {"X", {-9e6, 9e6, 0}, ""}});
    const std::vector<KmlExportPoint> points = session_kml_points(session, converter);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].name, "A");
    EXPECT_NEAR(points[0].lat, 46.5575817, 1e-7);
    EXPECT_NEAR(points[0].lon, 26.9807908, 1e-7);
    EXPECT_EQ(points[0].z, 1.5);
    EXPECT_EQ(points[0].desc, "d");
    EXPECT_EQ(points[1].name, "B");

    QTemporaryDir dir;
    const ExportOutcome out =
        export_results(session, ExportKind::Kml, dir.filePath("p.kml"), converter, "https://h");
    EXPECT_EQ(out.status, ExportOutcome::Written);
    EXPECT_EQ(out.points, 2u) << "the count is that of the placemarks written";
}

TEST(ExportResults, AFailedWriteSaysWhy)
{
    QTemporaryDir dir;
    Session session;
    fill(session, Direction::st2wgs);
    const Converter no_proj;
    for (const ExportKind kind : {ExportKind::Text, ExportKind::Dxf, ExportKind::Kml}) {
        const QString missing = dir.filePath("lipsa/puncte.txt");
        const ExportOutcome out = export_results(session, kind, missing, no_proj, "https://h");
        EXPECT_EQ(out.status, ExportOutcome::Failed);
        EXPECT_EQ(out.points, 0u);
        EXPECT_TRUE(out.error.contains(missing)) << out.error.toStdString();
    }
}

namespace {

// The records of `packed` and every export of them against `list`, of which
// `placed` become placemarks.
void check_packed_results(const PackedResults &packed, const ResultList &list, std::size_t placed)
{
    ASSERT_EQ(packed.size(), list.size());
    ResultRecord scratch;
    // Forwards, then backwards: each chunk read again.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < list.size(); ++i)
        order.push_back(i);
    for (std::size_t i = list.size(); i-- > 0;)
        order.push_back(i);
    for (const std::size_t i : order) {
        SCOPED_TRACE(i);
        const ResultRecord &r = packed.at(i, scratch);
        EXPECT_EQ(r.name, list[i].name);
        EXPECT_EQ(r.desc, list[i].desc);
        EXPECT_EQ(r.point.east, list[i].point.east);
        EXPECT_EQ(r.point.north, list[i].point.north);
        EXPECT_EQ(r.point.height, list[i].point.height);
        ASSERT_EQ(r.source.has_value(), list[i].source.has_value());
        if (r.source) {
            EXPECT_EQ(r.source->east, list[i].source->east);
            EXPECT_EQ(r.source->north, list[i].source->north);
            EXPECT_EQ(r.source->height, list[i].source->height);
        }
    }

    QTemporaryDir dir;
    Session session;
    session.set_direction(Direction::wgs2st);
    session.set_results(list);
    const Converter no_proj; // the third result cannot be turned back: left out
    for (const char *name : {"a.txt", "b.csv", "c.dxf", "d.kml", "e.kmz"}) {
        SCOPED_TRACE(name);
        const QString from_list = dir.filePath(QStringLiteral("list_") + name);
        const QString from_packed = dir.filePath(QStringLiteral("packed_") + name);
        const ExportKind kind = export_kind_for_path(from_list);
        const ExportOutcome a = export_results(session, kind, from_list, no_proj, "https://h");
        const ExportOutcome b = export_results(packed, ResultsContext::of(session), kind,
                                               from_packed, no_proj, "https://h");
        ASSERT_EQ(a.status, ExportOutcome::Written) << a.error.toStdString();
        ASSERT_EQ(b.status, ExportOutcome::Written) << b.error.toStdString();
        EXPECT_EQ(a.points, b.points);
        if (QString::fromLatin1(name).endsWith(".kmz")) {
            EXPECT_EQ(a.points, placed);
            QString error;
            EXPECT_EQ(read_kmz_document(read_file(from_list), &error),
                      read_kmz_document(read_file(from_packed), &error));
        } else {
            EXPECT_EQ(read_file(from_list), read_file(from_packed));
        }
    }
}

} // namespace

// Results packed as the command line holds millions of them, in memory or in
// their temporary file, unpack to the same records in any order, and every
// export of them writes the bytes the session's list gives (a KMZ's
// document: the archive's date may differ).
TEST(ExportResults, PackedResultsExportAsTheSessionsList)
{
    ResultList list = {
        {"101", {615233.998, 556684.256, 100.0}, "gard „vechi” & <x>", Point{26.5, 46.5, 100.0}},
        {"Ștefan", {622683.306, 567946.468, std::nullopt}, "", Point{26.6, 46.6, std::nullopt}},
        {"3", {630104.632, 579218.617, 99.5}, "stâlp", std::nullopt},
        {"Ünal", {1e9, 1e9, -1.0}, "", std::nullopt},
    };
    // And thousands, read by pieces of a chunk.
    ResultList many;
    for (int i = 0; i < 2500; ++i)
        many.push_back(
            {QString::number(i + 1),
             {600000.0 + i, 500000.0 - i, i % 3 ? std::optional<double>(i) : std::nullopt},
             i % 7 ? QString() : QStringLiteral("desc %1").arg(i),
             Point{26.0 + i * 1e-4, 46.0, std::nullopt}});
    struct Case {
        const ResultList *results;
        std::size_t per_chunk, placed;
    };
    for (const auto &[results, per_chunk, placed] : {Case{&list, 3, 2}, Case{&many, 1100, 2500}}) {
        for (const qsizetype memory : {PackedResults::MEMORY, qsizetype(1)}) {
            SCOPED_TRACE(memory);
            std::vector<QByteArray> chunks((results->size() + per_chunk - 1) / per_chunk);
            for (std::size_t i = 0; i < results->size(); ++i) {
                const ResultRecord &r = (*results)[i];
                PackedResults::append(chunks[i / per_chunk], r.name, r.point, r.desc, r.source);
            }
            const PackedResults packed(std::move(chunks), memory);
            check_packed_results(packed, *results, placed);
        }
    }
}
