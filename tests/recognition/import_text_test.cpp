// Reading imported files: UTF-8 with replacement, line ends, byte-order mark.
#include "recognition/bulk.h"
#include "recognition/import_text.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velamira {
namespace {

struct DecodeCase {
    QByteArray bytes;
    QString text;
};

// Not QString::fromUtf16, which drops a leading byte-order mark.
QString u16(std::u16string_view s)
{
    return QString(reinterpret_cast<const QChar *>(s.data()), s.size());
}

TEST(DecodeImportText, Utf8WithReplacementAndUnixLineEnds)
{
    const DecodeCase cases[] = {
        {"P1 46.5 26.9", u16(u"P1 46.5 26.9")},
        {"a\r\nb\rc\n\r\n", u16(u"a\nb\nc\n\n")},
        {"\xEF\xBB\xBF# x", u16(u"# x")},                   // the mark goes
        {"\xEF\xBB\xBF\xEF\xBB\xBF# x", u16(u"\uFEFF# x")}, // only one
        {"\xC8\x99"
         "1 46\xC2\xB0"
         "33\xE2\x80\xB2",
         u16(u"ș1 46°33′")},
        {"a\xF0\x9F\x98\x80z", u16(u"a\U0001F600z")},
        {"a\xE2\x82z", u16(u"a\uFFFDz")}, // truncated: one mark
        {"a\xFF\xFEz", u16(u"a\uFFFD\uFFFDz")},
        {"a\xC0\xAFz", u16(u"a\uFFFD\uFFFDz")},                     // overlong
        {"a\xED\xA0\x80z", u16(u"a\uFFFD\uFFFD\uFFFDz")},           // surrogate
        {"a\xF4\x90\x80\x80z", u16(u"a\uFFFD\uFFFD\uFFFD\uFFFDz")}, // above U+10FFFF
        {"\xC2", u16(u"\uFFFD")},
        {QByteArray("a\0b", 3), QString(u16(u"a")) + QChar(0) + u16(u"b")},
        {"", QString()},
    };
    for (const DecodeCase &c : cases)
        EXPECT_EQ(decode_import_text(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

TEST(ReadImportFile, ReadsTextAndReportsFailures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("puncte.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFP1 46.5670 26.9147\r\nP2 46.6 \xFF 27.0\r\n");
    file.close();

    QString error;
    const std::optional<QString> text = read_import_file(path, &error);
    ASSERT_TRUE(text);
    const std::vector<BulkItem> items = parse_bulk(*text, BulkMode::Wgs84);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, u16(u"P1")); // the mark is not part of the first name
    EXPECT_EQ(items[1].name, u16(u"P2"));
    EXPECT_DOUBLE_EQ(items[1].b, 27.0);

    for (const QString &bad : {dir.filePath(QStringLiteral("lipsa.txt")), dir.path()}) {
        error.clear();
        EXPECT_FALSE(read_import_file(bad, &error));
        EXPECT_TRUE(error.contains(bad)) << error.toStdString();
    }
}

TEST(FirstLineLongerThan, CountsLinesAsTheBoxEndsThem)
{
    struct Case {
        QString text;
        std::optional<qint64> line; // the first line longer than 3, and its length
        qsizetype length;
    } cases[] = {
        {"abc\nabc", std::nullopt, 0},
        {"abcd", 1, 4},
        {"a\nabcde\nabcdef", 2, 5},
        {"a\r\nb\rc\nabcd", 4, 4}, // CR LF is one end, CR alone another
        {u16(u"a\u2029abcd"), 2, 4},
        {u16(u"abc\u2028d"), 1, 5}, // a line separator does not end a paragraph
        {"\n\n\nabcd\n", 4, 4},
        {"", std::nullopt, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<LongLine> found = first_line_longer_than(c.text, 3);
        ASSERT_EQ(found.has_value(), c.line.has_value());
        if (found) {
            EXPECT_EQ(found->number, *c.line);
            EXPECT_EQ(found->length, c.length);
        }
    }
}

} // namespace
} // namespace velamira
