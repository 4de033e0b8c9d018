// Files and texts written under a comma-decimal locale (Romanian, as on many
// of our users' machines) still use a point, and typed numbers still read.
// The locale is built into the build tree (LOCPATH) by the test set-up.
#include "formats/dxf_emitter.h"
#include "formats/dxf_points.h"
#include "formats/text_export.h"
#include "points/converter.h"
#include "points/number_text.h"

#include "dxf_check.h"

#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>

using namespace velamira;

namespace {

// SetUpTestSuite switches the process to the comma locale once, before the first test. SetUp then
// checks that the switch holds before each test, so a passing test can't come from a locale that
// writes points.
class CommaLocale : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The whole process stays Romanian: this executable holds nothing else.
        ASSERT_NE(std::setlocale(LC_ALL, "ro_RO.UTF-8"), nullptr)
            << "locale ro_RO.UTF-8 missing; LOCPATH=" << qgetenv("LOCPATH").toStdString();
        // Streams take the global C++ locale when they are built, and QLocale() takes Qt's own
        // default, so the C setlocale call alone would leave Qt's formatting untested.
        std::locale::global(std::locale("ro_RO.UTF-8"));
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    }
    void SetUp() override
    {
        // The locale really writes commas, or this test proves nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
        ASSERT_STREQ(buffer, "1,5");
        ASSERT_EQ(QLocale().toString(1.5, 'f', 1), "1,5");
    }

    QByteArray read(const QString &path)
    {
        // The marker keeps a file that can't be opened apart from an empty one, and it shows up in
        // the failure message of a comparison.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // gtest builds a new fixture for each test, so each gets its own folder, which is removed
    // along with its files at the end.
    QTemporaryDir dir;
    // The second point exercises rounding and a missing description: at three decimals 646880.9996
    // carries over to 646881.000 and -3.4566 becomes -3.457, while at two decimals it becomes
    // -3.46.
    const ResultList results = {
        {"101", {564814.331, 646876.315, 142.3}, "bornă"},
        {"P 2", {564820.0004, 646880.9996, -3.4566}, ""},
    };
};

} // namespace

TEST_F(CommaLocale, TextAndCsvFilesUsePoints)
{
    // With wgs_mode true the target is Stereo70, with three decimals and easting first. An empty
    // description leaves a trailing comma in the CSV but nothing in the text form.
    struct Case {
        const char *name;
        bool wgs_mode;
        QByteArray expected;
    } cases[] = {
        {"puncte.txt", true,
         "101 564814.331 646876.315 142.300 bornă\n"
         "P 2 564820.000 646881.000 -3.457\n"},
        {"puncte.csv", true,
         "Nume,Est_Y,Nord_X,Z,Descriere\r\n"
         "101,564814.331,646876.315,142.300,bornă\r\n"
         "P 2,564820.000,646881.000,-3.457,\r\n"},
        // The same numbers read as WGS84 points: latitude (north) first.
        {"grade.txt", false,
         "101 646876.31500000 564814.33100000 142.300 bornă\n"
         "P 2 646880.99960000 564820.00040000 -3.457\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QString error;
        ASSERT_TRUE(write_results_text(
            results, target_system(c.wgs_mode ? Direction::wgs2st : Direction::st2wgs), path,
            &error))
            << error.toStdString();
        // Whole files are compared, so the line ends count too: "\n" in text, "\r\n" in CSV.
        EXPECT_EQ(read(path), c.expected);
    }
}

TEST_F(CommaLocale, DxfDrawingUsesPoints)
{
    const QString path = dir.filePath("puncte.dxf");
    QString error;
    ASSERT_TRUE(write_points_dxf(results, path, &error)) << error.toStdString();
    const QByteArray bytes = read(path);
    // The line breaks on both sides make the match cover a whole value, so 564814.3310 would not
    // pass.
    EXPECT_TRUE(bytes.contains("\n564814.331\n")) << "easting of the first point";
    EXPECT_TRUE(bytes.contains("\n142.30\n")) << "COTA of the first point";
    EXPECT_FALSE(bytes.contains("564814,331"));

    const DxfCheck check = check_dxf_file(path);
    ASSERT_EQ(check.exit_code, 0) << check.output.toStdString();
    const QJsonArray inserts = check.summary["modelspace"]["inserts"].toArray();
    // The size must hold before the elements are indexed below.
    ASSERT_EQ(inserts.size(), 2);
    EXPECT_EQ(inserts[0]["insert"][0].toDouble(), 564814.331);
    EXPECT_EQ(inserts[0]["insert"][1].toDouble(), 646876.315);
    EXPECT_EQ(inserts[1]["attribs"]["COTA"]["value"].toString(), "-3.46");

    DxfEmitter emitter;
    // The group code is padded to three characters, and 2.5 gets no trailing zeros.
    emitter.real(40, 2.5);
    EXPECT_EQ(emitter.take(), " 40\n2.5\n");
}

TEST_F(CommaLocale, TypedNumbersAndResultLines)
{
    EXPECT_EQ(read_number("46,5"), 46.5);
    EXPECT_EQ(read_number("46.5"), 46.5);
    EXPECT_EQ(fixed(-3.456, 2), "-3.46");
    EXPECT_EQ(fixed(46.5575817, 8), "46.55758170");

    Converter converter;
    QString error;
    ASSERT_TRUE(create_transforms(converter, &error)) << error.toStdString();
    // One row mixes a comma latitude with a point longitude, so each field has to be read by
    // itself.
    const RowOutcome r = convert_row(Transformation(converter, Direction::wgs2st, Method::standard),
                                     RowTexts{"", "46,5575817", "26.9807908", "142,3", "", 0});
    ASSERT_EQ(r.kind, RowOutcome::Converted) << r.error.toStdString();
    // cs2cs gives E 651967.5638, N 563892.2603.
    EXPECT_EQ(result_line(r.record, target_system(Direction::wgs2st)),
              "Stereo70 →  Est(Y)=651967.564  Nord(X)=563892.260  Z=142.300 (copiat)");
    // The row's empty name comes out as 1 here.
    EXPECT_EQ(copy_text(r.record, target_system(Direction::wgs2st)),
              "1 651967.564 563892.260 142.300");
}
