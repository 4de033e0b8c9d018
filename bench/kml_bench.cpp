// KML/KMZ at scale: reading a project of about 100 MB (1,000,000 points and
// 10,000 polylines of 50 vertices) and documents of hostile shapes, drawing
// the project as a Stereo70 DXF, and exporting 100,000 results as KMZ.
// Every file is written to a real disk.
//
// Peak memory of one benchmark: /usr/bin/time -v bench_kml --benchmark_filter=NAME
#include "formats/kml_dxf.h"
#include "formats/kml_reader.h"
#include "formats/kml_writer.h"
#include "points/converter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>

using namespace velamira;

namespace {

// Formats straight into a stack buffer, independent of the locale, so the decimal sign stays a
// point. The text must fit in 64 characters; a coordinate here takes ten, such as 22.0050000.
void append_number(QByteArray &out, double v, int decimals)
{
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    out.append(buffer, r.ptr - buffer);
}

// The project file, written once per run.
const QString &project_path()
{
    // Both statics live until the program ends, so the benchmarks share one file and the folder is
    // removed at exit. The lambda runs on the first call, which the callers make before their
    // timed loops. If the file cannot be opened the path stays empty.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("proiect.kml"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n";
        // A grid of 1000 by 1000 distinct points: the remainder moves east, the integer quotient
        // north. For i = 1234 this gives 22 + 234 * 0.005 = 23.17 and 44.5 + 1 * 0.003 = 44.503.
        for (int i = 0; i < 1000000; ++i) {
            text += "<Placemark><name>P";
            text += QByteArray::number(i + 1);
            text += "</name><Point><coordinates>";
            append_number(text, 22.0 + (i % 1000) * 0.005, 7);
            text += ',';
            append_number(text, 44.5 + (i / 1000) * 0.003, 7);
            text += "</coordinates></Point></Placemark>\n";
            // Writing out whenever the text passes 8 MiB keeps the points from piling up in
            // memory.
            if (text.size() > (8 << 20)) {
                out.write(text);
                text.clear();
            }
        }
        // Lines start on a 100 by 100 grid and do not meet: each spans 49 * 0.0004 = 0.0196
        // degrees east, less than the 0.03 between starts, and 0.0098 north, less than 0.02. They
        // gather in memory, some 12 MB, until the last write.
        for (int l = 0; l < 10000; ++l) {
            text += "<Placemark><name>L";
            text += QByteArray::number(l + 1);
            text += "</name><LineString><coordinates>";
            for (int v = 0; v < 50; ++v) {
                append_number(text, 23.0 + (l % 100) * 0.03 + v * 0.0004, 7);
                text += ',';
                append_number(text, 45.0 + (l / 100) * 0.02 + v * 0.0002, 7);
                // The space separates one vertex from the next; commas separate the numbers within
                // a vertex.
                text += ",0 ";
            }
            text += "</coordinates></LineString></Placemark>\n";
        }
        text += "</Document></kml>\n";
        out.write(text);
        return file;
    }();
    return path;
}

void read_kml_project(benchmark::State &state)
{
    // Taken before the loop, so creating the file is not part of the measured time.
    const QString path = project_path();
    size_t count = 0;
    for (auto _ : state) {
        QString error;
        const std::optional<KmlFeatures> f = _parse_kml_file(path, &error);
        if (!f) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // Shown as a counter to check the read: one feature per placemark makes 1,010,000.
        count = f->points.size() + f->lines.size();
    }
    state.counters["features"] = double(count);
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

// Shapes that once cost far more than their size: 10,000 nested outer
// boundaries around one ring (0), 100,000 boundaries deep inside 100,000
// elements (1), 2,000,000 empty point placemarks (2). Each must read in
// time and memory that grow with its size.
QByteArray hostile_kml(int shape)
{
    QByteArray text = "<kml><Placemark><name>H</name><Polygon>";
    if (shape == 0) {
        text += QByteArray("<outerBoundaryIs>").repeated(10000);
        text += "<coordinates>" + QByteArray("26.1,46.2 ").repeated(1000) + "</coordinates>";
        text += QByteArray("</outerBoundaryIs>").repeated(10000);
    } else if (shape == 1) {
        // The boundaries stand between the opening and the closing tags, so each of them lies
        // 100,000 elements deep.
        text += QByteArray("<a>").repeated(100000);
        text += QByteArray("<outerBoundaryIs><coordinates/></outerBoundaryIs>").repeated(100000);
        text += QByteArray("</a>").repeated(100000);
    } else {
        // Ends the placemark opened above at once and returns with its own closing tag, because
        // the common ending below would close the polygon a second time.
        text += "</Polygon></Placemark>";
        text += QByteArray("<Placemark><Point/></Placemark>").repeated(2000000);
        return text + "</kml>";
    }
    return text + "</Polygon></Placemark></kml>";
}

void read_hostile_kml(benchmark::State &state)
{
    const QByteArray text = hostile_kml(int(state.range(0)));
    for (auto _ : state) {
        QString error;
        const std::optional<KmlFeatures> f = parse_kml_document(text, &error);
        if (!f) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(f);
    }
    state.counters["MB"] = double(text.size()) / 1e6;
}

void kml_project_to_dxf(benchmark::State &state)
{
    QString error;
    const std::optional<KmlFeatures> f = _parse_kml_file(project_path(), &error);
    Converter converter;
    // If reading failed, the || stops before create_transforms, so error still holds the reader's
    // message.
    if (!f || !create_transforms(converter, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("proiect.dxf"));
    for (auto _ : state) {
        // Converting, drawing and saving are timed; reading the project is not. The standard
        // method is used, and no grid is loaded into this converter.
        if (!write_kml_dxf(
                *f,
                wgs_to_stereo_with(Transformation(converter, Direction::wgs2st, Method::standard)),
                path, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

// The drawing without the disk: conversion of every vertex and the document.
void kml_project_drawing_in_memory(benchmark::State &state)
{
    QString error;
    const std::optional<KmlFeatures> f = _parse_kml_file(project_path(), &error);
    Converter converter;
    if (!f || !create_transforms(converter, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        std::optional<DxfDocument> doc = build_kml_drawing(
            *f, wgs_to_stereo_with(Transformation(converter, Direction::wgs2st, Method::standard)),
            &error);
        // Keeps the compiler from dropping a result nobody reads. The document is destroyed at the
        // end of each round, so freeing it counts in the time.
        benchmark::DoNotOptimize(doc);
    }
}

void export_kmz(benchmark::State &state)
{
    ResultList results;
    for (int i = 0; i < int(state.range(0)); ++i)
        results.push_back({QString::number(i + 1),
                           {25.0 + (i / 1000) * 0.001, 46.0 + (i % 1000) * 0.001, 142.3},
                           i % 3 == 0 ? QStringLiteral("bornă ș") : QString()});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("puncte.kmz"));
    for (auto _ : state) {
        QString error;
        // The document is built anew in each round, so the time covers composing it as well as
        // writing it.
        const QByteArray doc =
            _build_kml(kml_export_points(results, coordinate_system(SystemId::wgs84), {}),
                       QStringLiteral("https://maps.google.com"));
        if (!write_kml(doc, path, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(read_kml_project)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// One run for each shape that hostile_kml knows: 0, 1 and 2.
BENCHMARK(read_hostile_kml)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
// The CPU time is that of the whole process, so work on other threads is counted too. The fixed
// number of iterations keeps the library from choosing its own for such a long step.
BENCHMARK(kml_project_to_dxf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(2);
BENCHMARK(kml_project_drawing_in_memory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(export_kmz)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
