// What the program writes reads back: every TXT, CSV and CSV for Excel file
// of results, both directions, decoded and read by the bulk import in the
// mode that converts it back, gives the same points under the same names,
// numbered points too.
#include "formats/text_export.h"
#include "recognition/bulk.h"
#include "recognition/import_text.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>

namespace velamira {
namespace {

// A result as the files show it: the two values in the system's order.
struct Shown {
    QString name;
    double first;
    double second;
    double z;
    QString desc;
};

std::vector<Shown> stereo_results()
{
    return {
        {"1", 651966.605, 563892.310, 0, ""},
        {"2", 462240.167, 633518.929, 101.5, "gard"},
        {"3", 310723.518, 693771.731, 0, ""},
        {"25", 564814.331, 646876.315, 142.3, "stalp, beton"},
        {"101", 651967.563, 563892.256, 12, "borna \"veche\""},
        {"P12", 500000, 500000, -3.25, ""},
        {"P 1", 651966.605, 563892.310, 0, ""},
        {"651966", 651966.605, 563892.310, 0, ""},
    };
}

std::vector<Shown> wgs_results()
{
    return {
        {"1", 46.5575817, 26.9807908, 0, ""},
        {"2", 45.25, 22.95, 101.5, "gard"},
        {"25", 45.25, 22.95, 101.5, ""},
        {"45", 45.6427, 25.5887, 600, "borna"},
        {"105", 45.6427, 25.5887, 600, ""},
        {"90", 47.7156667, 22.4755556, 0, ""},
        {"P7", 44.4268, 26.1025, 75.5, "stalp, 5"},
        {"P 1", 46.5575817, 26.9807908, 0, ""},
    };
}

TEST(ReadBack, EveryWrittenFileGivesItsPointsAgain)
{
    for (const bool wgs_mode : {true, false}) {
        // wgs_mode: results of WGS84 -> Stereo70, in metres, read back as Stereo70.
        const std::vector<Shown> shown = wgs_mode ? stereo_results() : wgs_results();
        const CoordinateSystem &system =
            coordinate_system(wgs_mode ? SystemId::stereo70 : SystemId::wgs84);
        ResultList results;
        for (const Shown &r : shown)
            results.push_back({r.name, point_from_shown(system, r.first, r.second, r.z), r.desc});
        const BulkMode mode = wgs_mode ? BulkMode::Stereo : BulkMode::Wgs84;
        const double tolerance = wgs_mode ? 0.0005 : 0.000000005;
        for (const TextForm form : {TextForm::Txt, TextForm::Csv, TextForm::CsvExcel}) {
            SCOPED_TRACE(std::string(wgs_mode ? "stereo70 " : "wgs84 ") +
                         (form == TextForm::Csv        ? "csv"
                          : form == TextForm::CsvExcel ? "csv for excel"
                                                       : "txt"));
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            ASSERT_TRUE(write_results_text(results, system, form, &buffer, nullptr));
            const QString text = decode_import_text(buffer.data());
            const BulkDiscovery found = discover_bulk(text, mode);
            EXPECT_EQ(found.skipped, 0u);
            ASSERT_EQ(found.items.size(), shown.size()) << text.toStdString();
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const Shown &r = shown[i];
                const BulkItem &item = found.items[i];
                EXPECT_EQ(item.name, r.name) << i;
                EXPECT_NEAR(item.a, r.first, tolerance) << r.name.toStdString();
                EXPECT_NEAR(item.b, r.second, tolerance) << r.name.toStdString();
                EXPECT_NEAR(item.z.value_or(NAN), r.z, 0.0005) << r.name.toStdString();
                if (form != TextForm::Txt)
                    EXPECT_EQ(item.desc, r.desc) << i;
            }
        }
    }
}

// Names and descriptions holding either CSV's separator, quotes or
// diacritics keep them in both CSV forms.
TEST(ReadBack, CsvFieldsKeepSeparatorsAndQuotes)
{
    const CoordinateSystem &system = coordinate_system(SystemId::stereo70);
    const ResultList results{
        {"Bornă; „nouă”", point_from_shown(system, 651966.605, 563892.310, 1.5), "gard; 2,5 m"},
        {"7", point_from_shown(system, 462240.167, 633518.929, std::nullopt), "zid \"vechi\", 3"},
    };
    for (const TextForm form : {TextForm::Csv, TextForm::CsvExcel}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(write_results_text(results, system, form, &buffer, nullptr));
        const BulkDiscovery found =
            discover_bulk(decode_import_text(buffer.data()), BulkMode::Stereo);
        ASSERT_EQ(found.items.size(), 2u) << buffer.data().toStdString();
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(found.items[i].name, results[i].name);
            EXPECT_EQ(found.items[i].desc, results[i].desc);
            EXPECT_EQ(found.items[i].z, results[i].point.height);
        }
    }
}

} // namespace
} // namespace velamira
