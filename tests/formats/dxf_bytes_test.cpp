// The bytes of the DXF drawings: pinned files, the drawings written as text in
// parallel chunks against the same drawings held whole, and the refusals and
// write failures of the chunked writing.
#include "dxf_fixtures.h"
#include "failing_device.h"
#include "formats/dxf_points.h"
#include "formats/kml_dxf.h"
#include "formats/ordered_chunks.h"
#include "points/add_points.h"
#include "points/converter.h"
#include "points/number_text.h"

#include <QBuffer>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace velamira;

namespace {

// Reads a stored drawing from the source tree, found through VELAMIRA_SOURCE_DIR. A file that
// cannot be opened is recorded as a failure by name and yields no bytes.
QByteArray pinned(const char *name)
{
    QFile file(qEnvironmentVariable("VELAMIRA_SOURCE_DIR") + "/tests/formats/data/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Takes the chunked path, write_points_dxf, into memory. Its counterpart whole_points_dxf builds
// the complete document first and saves that, which gives the bytes to compare with.
QByteArray points_dxf(const ResultList &results)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(write_points_dxf(results, &device, &error)) << error.toStdString();
    return device.data();
}

QByteArray whole_points_dxf(const ResultList &results)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    EXPECT_TRUE(build_points_drawing(results).save(&device, nullptr));
    return device.data();
}

QByteArray kml_dxf(const KmlFeatures &f, const WgsToStereo &to_stereo)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(write_kml_dxf(f, to_stereo, &device, &error)) << error.toStdString();
    return device.data();
}

QByteArray whole_kml_dxf(const KmlFeatures &f, const WgsToStereo &to_stereo)
{
    QString error;
    const std::optional<DxfDocument> doc = build_kml_drawing(f, to_stereo, &error);
    EXPECT_TRUE(doc) << error.toStdString();
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    // The test of doc keeps a drawing that could not be built from being dereferenced; the caller
    // then gets an empty array.
    EXPECT_TRUE(doc && doc->save(&device, nullptr));
    return device.data();
}

// Several chunks of references: every kind of name, code and height.
ResultList many_points(int count)
{
    const ResultList odd = odd_points();
    // The seed is fixed, so a failure can be repeated with the same points.
    std::mt19937 random(70);
    std::uniform_real_distribution<double> x(-2e5, 9e5), y(2e5, 8e5), z(-50, 2500);
    ResultList results;
    for (int i = 0; i < count; ++i) {
        ResultRecord r = odd[std::size_t(i) % odd.size()];
        // Every third record stays exactly as odd_points gives it. The others keep the remaining
        // fields of their odd record but get a running number and random coordinates. Height 0 is
        // set at i = 5 or 10, for example, but not at i = 15, which is divisible by 3 and left
        // alone.
        if (i % 3 != 0) {
            r.name = QString::number(i + 1);
            r.point.east = x(random);
            r.point.north = y(random);
            r.point.height = i % 5 == 0 ? 0.0 : z(random);
        }
        results.push_back(r);
    }
    return results;
}

// Points and paths over Romania, enough positions (over 250,000) for the
// conversion to be shared out among threads.
KmlFeatures many_positions()
{
    std::mt19937 random(3844);
    std::uniform_real_distribution<double> lon(20.5, 29.5), lat(43.8, 48.1), z(0, 2500);
    KmlFeatures f;
    for (int i = 0; i < 6000; ++i)
        f.points.push_back({"P" + QString::number(i), {lon(random), lat(random), z(random)}});
    for (int k = 0; k < 800; ++k) {
        // Even k become polygons and odd k lines, so path k sits at index k / 2 of its list: "L21"
        // is lines[10] and "L798" is polygons[399]. The fault cases below rely on this.
        KmlPath path{"L" + QString::number(k), {}};
        // The first 300 paths have 1 to 30 vertices, ten rounds of 465, or 4650 in all. The other
        // 500 have 500 each, or 250,000. With the 6000 points that makes 260,650 positions.
        for (int v = 0; v < (k < 300 ? 1 + k % 30 : 500); ++v)
            path.positions.push_back({lon(random), lat(random), 0});
        (k % 2 ? f.lines : f.polygons).push_back(path);
    }
    return f;
}

} // namespace

TEST(DxfBytes, PinnedDrawingsKeepTheirBytes)
{
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole drawings.
    EXPECT_TRUE(points_dxf(odd_points()) == pinned("puncte_ciudate.dxf"));
    EXPECT_TRUE(kml_dxf(odd_project(), scaled_to_stereo) == pinned("proiect_kml.dxf"));
    // The drawings held whole give the same bytes.
    EXPECT_TRUE(whole_points_dxf(odd_points()) == pinned("puncte_ciudate.dxf"));
    EXPECT_TRUE(whole_kml_dxf(odd_project(), scaled_to_stereo) == pinned("proiect_kml.dxf"));
}

TEST(DxfBytes, ChunkedDrawingsAreTheDrawingsHeldWhole)
{
    // The counts step across 2048, one below, equal and one above, where an error of one at a
    // boundary would show; 1 and 9000 cover the smallest list and a long one.
    for (const int count : {1, 2047, 2048, 2049, 9000}) {
        const ResultList results = many_points(count);
        EXPECT_TRUE(points_dxf(results) == whole_points_dxf(results)) << count;
    }
    Converter converter;
    QString error;
    ASSERT_TRUE(create_transforms(converter, &error)) << error.toStdString();
    const KmlFeatures f = many_positions();
    const QByteArray through_proj = kml_dxf(
        f, wgs_to_stereo_with(Transformation(converter, Direction::wgs2st, Method::standard)));
    EXPECT_TRUE(through_proj ==
                whole_kml_dxf(f, wgs_to_stereo_with(Transformation(converter, Direction::wgs2st,
                                                                   Method::standard))));
    // One position at a time through a plain function gives the same numbers.
    const WgsToStereo one_by_one = [&converter](double lon, double lat, ProjPoint &en,
                                                QString *why) {
        Point out;
        // A Transformation is made anew for each position. On failure the function returns before
        // touching en, and convert has been given why for the reason.
        if (!Transformation(converter, Direction::wgs2st, Method::standard)
                 .convert({lon, lat, {}}, out, why))
            return false;
        en = {out.east, out.north};
        return true;
    };
    EXPECT_TRUE(through_proj == kml_dxf(f, one_by_one));
}

TEST(DxfBytes, TheFirstFaultInDocumentOrderIsReported)
{
    Converter converter;
    QString error;
    ASSERT_TRUE(create_transforms(converter, &error)) << error.toStdString();
    const KmlFeatures good = many_positions();
    struct Case {
        const char *what;
        std::function<void(KmlFeatures &)> spoil;
        QString error;
    };
    const Case cases[] = {
        {"a height late among the points, a bad line after",
         [](KmlFeatures &f) {
             // The last point comes before all lines in the expected order, so its fault is
             // reported although the bad line is at the front of its own list.
             f.points[5999].position.z = 1e300;
             f.lines[10].positions[0].lat = 400;
         },
         "Cota punctului „P5999” este prea mare pentru un desen DXF."},
        {"a bad line early and a bad polygon at the end",
         [](KmlFeatures &f) {
             // Two faults far apart: the one in "L21" must win over the one in "L798", whichever
             // the threads come upon first.
             f.lines[10].positions[0].lat = 400;
             f.polygons[399].positions[499].lat = 500;
         },
         "Coordonatele %1, 400.00000000 din „L21” nu pot fi convertite în Stereo70: "},
        {"only the last vertex", [](KmlFeatures &f) { f.polygons[399].positions[499].lat = 500; },
         "Coordonatele %2, 500.00000000 din „L798” nu pot fi convertite în Stereo70: "},
        {"a height not a number", [](KmlFeatures &f) { f.points[4000].position.z = std::nan(""); },
         "Desenul conține o coordonată sau o mărime care nu este un număr."},
    };
    for (const Case &c : cases) {
        // Each case spoils its own copy, so faults do not add up from case to case.
        KmlFeatures f = good;
        c.spoil(f);
        QString expected = c.error;
        // The longitudes are random, so the table holds a marker instead: %1 stands for the first
        // vertex of "L21", %2 for the last of "L798". An expected text has at most one of them.
        if (expected.contains("%1"))
            expected = expected.arg(
                coordinate_text(f.lines[10].positions[0].lon, coordinate_system(SystemId::wgs84)));
        if (expected.contains("%2"))
            expected = expected.replace("%2", coordinate_text(f.polygons[399].positions[499].lon,
                                                              coordinate_system(SystemId::wgs84)));
        // The limit is far above the size of these drawings, so a failure here comes from the
        // drawing and not from the device.
        FailingDevice device(1 << 30);
        // Otherwise the message of the previous case could still be there to be compared.
        error.clear();
        EXPECT_FALSE(write_kml_dxf(
            f, wgs_to_stereo_with(Transformation(converter, Direction::wgs2st, Method::standard)),
            &device, &error))
            << c.what;
        // Only the start is compared, because the texts ending in a colon are followed by the
        // reason for the failed conversion.
        EXPECT_TRUE(error.startsWith(expected)) << c.what << ": " << error.toStdString();
        // Faults must be found before the first byte goes out, even one in the very last vertex.
        EXPECT_TRUE(device.written.isEmpty()) << c.what;
    }

    ResultList results = many_points(5000);
    // An infinite height is refused with the same message as one that is not a number.
    results[4321].point.height = std::numeric_limits<double>::infinity();
    FailingDevice device(1 << 30);
    EXPECT_FALSE(write_points_dxf(results, &device, &error));
    EXPECT_EQ(error, "Desenul conține o coordonată sau o mărime care nu este un număr.");
    EXPECT_TRUE(device.written.isEmpty());
}

TEST(DxfBytes, AWriteFailureAmongTheChunksStopsTheDrawing)
{
    const ResultList results = many_points(20000);
    const QByteArray whole = points_dxf(results);
    // The device gives out early, after a third, and one byte before the end, where only the last
    // write can notice.
    for (const qint64 limit : {qint64(5000), whole.size() / 3, whole.size() - 1}) {
        FailingDevice device(limit);
        QString error;
        EXPECT_FALSE(write_points_dxf(results, &device, &error)) << limit;
        EXPECT_TRUE(error.contains("discul este plin")) << error.toStdString();
        // What did get out must be a beginning of the whole drawing: no chunk skipped, repeated or
        // out of order.
        EXPECT_TRUE(whole.startsWith(device.written)) << limit;
    }
}

TEST(OrderedChunks, TakesEveryChunkInOrderOrStopsWhenAsked)
{
    for (const std::size_t stop_after : {std::size_t(0), std::size_t(3), std::size_t(1000)}) {
        std::vector<std::size_t> starts;
        make_chunks_in_order(
            1000, 7,
            [](std::size_t begin, std::size_t end, DxfBuffer &out) {
                // The buffer must arrive empty, with nothing left from another chunk.
                EXPECT_EQ(out.size(), 0u);
                out.integer(90, qint64(begin));
                out.integer(91, qint64(end));
            },
            [&](const DxfBuffer &chunk) {
                // The number of chunks taken so far tells where the next must begin, so a skipped
                // or swapped chunk gives other numbers than expected. The last one is cut short:
                // 142 * 7 = 994, so it covers 994 to 1000.
                const std::size_t begin = starts.size() * 7;
                const std::size_t end = std::min<std::size_t>(begin + 7, 1000);
                EXPECT_EQ(chunk.view(),
                          " 90\n" + std::to_string(begin) + "\n 91\n" + std::to_string(end) + "\n");
                starts.push_back(begin);
                return starts.size() < stop_after;
            });
        // The callback asks to go on while fewer than stop_after chunks were taken, and it is
        // asked only after a chunk. So 0 still takes one, 3 takes three, and 1000 is never
        // reached: 1000 items in sevens make 143 chunks.
        EXPECT_EQ(starts.size(), std::min<std::size_t>(std::max<std::size_t>(stop_after, 1), 143))
            << stop_after;
    }
}
