// parse_bulk over a million mixed lines, as a surveyor's export or a pasted
// list looks: named triples, comma decimals, CSV with descriptions, Stereo70
// rows, map links, degrees-minutes-seconds and comments.
#include "recognition/bulk.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

constexpr int LINES = 1'000'000;

// Line i takes form i % 10, so a million lines hold 100,000 of each form. A marker that a form
// lacks, such as %1 in the map links, is simply not found by replace().
QString mixed_lines(int count)
{
    const QString forms[] = {
        QStringLiteral("P%1 46.%2 26.%2 142.3"),
        QStringLiteral("%1 46,%2 26,%2 312,45"),
        QStringLiteral("%1,46.%2,26.%2,98.2,gard beton"),
        QStringLiteral("S%1; 564814.%2; 646876.%2; 142.3; stalp nr 5"),
        QStringLiteral("https://www.google.com/maps/place/Suceava/@46.56%2,26.98%2,17z/"
                       "data=!3m1!4b1!4m6!3m5!1s0x4734c9:0x7d3!8m2!3d46.5575817!4d26.9807908"),
        QStringLiteral("https://maps.google.com/?q=46.5575817,26.%2"),
        QString::fromUtf8("P%1 46°33′27.3″N 26°58′50.8″E cota %2"),
        QStringLiteral("47 39 05,%1 N 26 15 18,%2 E"),
        QStringLiteral("# comentariu %1 %2"),
        QStringLiteral("%1\t46.%2\t26.%2"),
    };
    QString text;
    text.reserve(qsizetype(count) * 48);
    for (int i = 0; i < count; ++i) {
        QString line = forms[i % std::size(forms)];
        line.replace(QLatin1StringView("%1"), QString::number(i));
        // The sum stays between 100000 and 999999, so %2 has six digits on each line: i = 7 gives
        // 100007, and i = 900000 starts again at 100000.
        line.replace(QLatin1StringView("%2"), QString::number(100000 + i % 900000));
        text += line;
        text += u'\n';
    }
    return text;
}

void BM_ParseBulkMixed(benchmark::State &state)
{
    // Built before the loop, so the timings cover parsing and freeing the items but not writing
    // the text.
    const QString text = mixed_lines(LINES);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto items = velamira::parse_bulk(text, velamira::BulkMode::Wgs84);
        found = items.size();
        benchmark::DoNotOptimize(found);
    }
    // The counter multiplies LINES by the iterations and divides by the elapsed time: a parse of
    // 500 ms shows as 2,000,000 lines per second.
    state.counters["lines_per_s"] =
        benchmark::Counter(double(LINES), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["items"] = double(found);
}
BENCHMARK(BM_ParseBulkMixed)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the same text as the Wgs84 run, so the two timings differ by the mode alone.
void BM_ParseBulkStereo(benchmark::State &state)
{
    const QString text = mixed_lines(LINES);
    for (auto _ : state)
        benchmark::DoNotOptimize(velamira::parse_bulk(text, velamira::BulkMode::Stereo));
    state.counters["lines_per_s"] =
        benchmark::Counter(double(LINES), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseBulkStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
