/*
 * Pins the bytes of exported results in each text form, and checks that a failed write comes back
 * as false with a message. The table text_cases pairs results with their expected bytes; one test
 * sends every entry through a memory buffer, another writes its first two forms to real files.
 * That second test picks its entries by index, so new cases belong after those two. The failure
 * tests use a device that stops after a set number of bytes and paths that can't be written.
 */
#include "formats/output_forms.h"
#include "formats/text_export.h"

#include "device_nodes.h"
#include "failing_device.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

struct TextCase {
    const char *label;
    ResultList results;
    // True for results in Stereo70 metres, false for WGS84 degrees; it picks the target system,
    // and with it the header, the decimals and the order of the two coordinates.
    bool wgs_mode;
    TextForm form;
    QByteArray expected;
};

// A failed write is recorded as a test failure and the bytes so far are still returned, because
// gtest's ASSERT macros work only in functions that return void.
QByteArray write_to_buffer(const ResultList &results, bool wgs_mode, TextForm form)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(write_results_text(results,
                                   target_system(wgs_mode ? Direction::wgs2st : Direction::st2wgs),
                                   form, &buffer, &error))
        << error.toStdString();
    return buffer.data();
}

// The marker text equals none of the expected contents, so a missing file can't pass for an empty
// one.
QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The second point tests rounding: 564820.0004 gives 564820.000, 646880.9996 gives 646881.000 and
// -3.4566 gives -3.457. The third has a comma in its name and a semicolon in its description, so
// each CSV form has its own separator to quote.
const ResultList stereo_results = {
    {"101", {564814.331, 646876.315, 142.3}, "bornă"},
    {"P 2", {564820.0004, 646880.9996, -3.4566}, ""},
    {"Ștefan,ț", {1.5, 2.25, 0}, "zis \"gard\"; îâ"},
};

// Points are given as x, y, height. Metres are printed in that order, degrees with latitude first:
// {26.9147, 46.567} becomes 46.56700000 26.91470000. In TXT an unknown height before a description
// leaves two spaces in a row, while blanks at the end of a line are dropped.
const std::vector<TextCase> text_cases = {
    {"txt metres: space in a name, no description, no trailing space", stereo_results, true,
     TextForm::Txt,
     "101 564814.331 646876.315 142.300 bornă\n"
     "P 2 564820.000 646881.000 -3.457\n"
     "Ștefan,ț 1.500 2.250 0.000 zis \"gard\"; îâ\n"},
    {"csv metres: quoting only where needed, empty fifth field, CR LF", stereo_results, true,
     TextForm::Csv,
     "Nume,Est_Y,Nord_X,Z,Descriere\r\n"
     "101,564814.331,646876.315,142.300,bornă\r\n"
     "P 2,564820.000,646881.000,-3.457,\r\n"
     "\"Ștefan,ț\",1.500,2.250,0.000,\"zis \"\"gard\"\"; îâ\"\r\n"},
    {"txt degrees: 8 decimals for the angles, 3 for z",
     {{"1", {26.9147, 46.567, 0}, ""}},
     false,
     TextForm::Txt,
     "1 46.56700000 26.91470000 0.000\n"},
    {"csv degrees: Lat/Lon header",
     {{"1", {26.9147, 46.567, 0}, "a\nb"}},
     false,
     TextForm::Csv,
     "Nume,Lat,Lon,Z,Descriere\r\n"
     "1,46.56700000,26.91470000,0.000,\"a\nb\"\r\n"},
    {"an unknown height leaves its field empty",
     {{"7", {564814.331, 646876.315, {}}, ""}, {"8", {1, 2, {}}, "d"}},
     true,
     TextForm::Txt,
     "7 564814.331 646876.315\n8 1.000 2.000  d\n"},
    {"csv with an unknown height",
     {{"7", {564814.331, 646876.315, {}}, ""}},
     true,
     TextForm::Csv,
     "Nume,Est_Y,Nord_X,Z,Descriere\r\n7,564814.331,646876.315,,\r\n"},
    {"csv for excel: byte-order mark, semicolons, decimal commas, quotes around ;", stereo_results,
     true, TextForm::CsvExcel,
     "\xEF\xBB\xBFNume;Est_Y;Nord_X;Z;Descriere\r\n"
     "101;564814,331;646876,315;142,300;bornă\r\n"
     "P 2;564820,000;646881,000;-3,457;\r\n"
     "Ștefan,ț;1,500;2,250;0,000;\"zis \"\"gard\"\"; îâ\"\r\n"},
    {"csv for excel degrees, an unknown height",
     {{"1", {26.9147, 46.567, {}}, ""}},
     false,
     TextForm::CsvExcel,
     "\xEF\xBB\xBFNume;Lat;Lon;Z;Descriere\r\n1;46,56700000;26,91470000;;\r\n"},
    {"txt without results is empty", {}, true, TextForm::Txt, ""},
    {"csv without results has its header",
     {},
     false,
     TextForm::Csv,
     "Nume,Lat,Lon,Z,Descriere\r\n"},
};

} // namespace

TEST(TextExport, WritesExactBytes)
{
    for (const TextCase &c : text_cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(write_to_buffer(c.results, c.wgs_mode, c.form), c.expected);
    }
}

// Only the last ending of the file name counts: puncte.csv.txt is TXT, a folder called dir.csv has
// no say, and a bare csv without a dot is no ending.
TEST(TextExport, FormFollowsTheEndingInAnyCase)
{
    const std::pair<const char *, TextForm> cases[] = {
        {"puncte.csv", TextForm::Csv},     {"/tmp/PUNCTE.CSV", TextForm::Csv},
        {"a.CsV", TextForm::Csv},          {"puncte.csv.txt", TextForm::Txt},
        {"puncte.txt", TextForm::Txt},     {"csv", TextForm::Txt},
        {"dir.csv/puncte", TextForm::Txt},
    };
    for (const auto &[path, form] : cases)
        EXPECT_EQ(text_form(output_form_for_path(ExportKind::Text, QString::fromUtf8(path))), form)
            << path;
}

TEST(TextExport, PathFormWritesTheChosenFormWithoutBom)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The CSV and TXT cases of text_cases, written from stereo_results.
    const std::pair<const char *, const QByteArray &> files[] = {
        {"Puncte.CSV", text_cases[1].expected}, {"puncte.csv.txt", text_cases[0].expected}};
    for (const auto &[name, expected] : files) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile stale(path); // an existing longer file is replaced, not patched
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(10000, 'x'));
        stale.close();

        QString error;
        // This overload is given no form; it has to take it from the ending of the path.
        ASSERT_TRUE(write_results_text(stereo_results,
                                       target_system(true ? Direction::wgs2st : Direction::st2wgs),
                                       path, &error))
            << error.toStdString();
        EXPECT_EQ(read_file(path), expected); // no byte-order mark, nothing of the old file
    }
}

TEST(TextExport, ReportsEveryWriteFailure)
{
    // Enough lines to cross the writer's internal chunks several times.
    ResultList many(60000, {"punct 1", {564814.331, 646876.315, 142.3}, "bornă de hotar"});
    for (TextForm form : {TextForm::Txt, TextForm::Csv, TextForm::CsvExcel}) {
        // The limits stop the write at the first byte, near the start and deep in the file. A TXT
        // row here is 54 bytes, so 60000 rows make 3240000 bytes and even the limit of 2500000 is
        // reached; with fewer rows the write could succeed and the test would fail.
        for (qint64 limit : {0, 10, 70, 2500000}) {
            SCOPED_TRACE(testing::Message() << "form " << int(form) << ", limit " << limit);
            FailingDevice device(limit);
            QString error;
            EXPECT_FALSE(write_results_text(
                many, target_system(true ? Direction::wgs2st : Direction::st2wgs), form, &device,
                &error));
            EXPECT_TRUE(error.contains("discul este plin")) << error.toStdString();
            EXPECT_EQ(device.written.size(), limit); // the bytes before the failure stay
        }
    }
}

TEST(TextExport, ReportsPathFailures)
{
    QTemporaryDir nodes;
    const QString full = device_node(nodes.path(), "full");
    // Without the node the last case would try an empty path instead of a full device.
    ASSERT_FALSE(full.isEmpty());
    const QString paths[] = {"/nonexistent-folder-of-velamira/puncte.txt",
                             "/nonexistent-folder-of-velamira/puncte.csv", full};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(write_results_text(stereo_results,
                                        target_system(true ? Direction::wgs2st : Direction::st2wgs),
                                        path, &error));
        // The message must name the path, so that the user can tell which file failed.
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}
