// Text as surveyors really have it: byte-order marks, UTF-16 files, stray
// surrogates from the clipboard, files too large for the box, and input that
// arrives in pieces.
#include "recognition/bulk.h"
#include "recognition/bulk_stream.h"
#include "recognition/import_text.h"
#include "recognition/latlon.h"
#include "recognition/text_decode.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace velamira {
namespace {

// Not QString::fromUtf16, which drops a leading byte-order mark.
QString u16(std::u16string_view s)
{
    // The length comes from the view, so NULs and lone surrogates in a literal reach the QString
    // unchanged.
    return QString(reinterpret_cast<const QChar *>(s.data()), s.size());
}

// Splits code units, not characters, so a surrogate half is written as it stands. No mark is
// added; a case that needs one puts it in front.
QByteArray utf16_bytes(std::u16string_view s, bool big_endian)
{
    QByteArray bytes;
    for (const char16_t c : s) {
        const char hi = char(c >> 8);
        const char lo = char(c & 0xff);
        // For ș (U+0219) hi is 0x02 and lo is 0x19: big-endian gives 02 19, little-endian 19 02.
        bytes += big_endian ? hi : lo;
        bytes += big_endian ? lo : hi;
    }
    return bytes;
}
QByteArray le(std::u16string_view s)
{
    return utf16_bytes(s, false);
}
QByteArray be(std::u16string_view s)
{
    return utf16_bytes(s, true);
}

// UTF-32 code units of `s`, one per character (a surrogate pair gives one).
QByteArray utf32_bytes(std::u32string_view s, bool big_endian)
{
    QByteArray bytes;
    for (const char32_t c : s) {
        // Big-endian shifts by 24, 16, 8, 0 and little-endian by 0, 8, 16, 24, so U+1F600 becomes
        // 00 01 F6 00 or 00 F6 01 00.
        for (int k = 0; k < 4; ++k)
            bytes += char(c >> (big_endian ? 24 - 8 * k : 8 * k));
    }
    return bytes;
}

// The decoder given `bytes` in pieces of `size` bytes.
QString decode_in_pieces(const QByteArray &bytes, qsizetype size)
{
    // One decoder takes all the pieces, since a mark, a unit, a surrogate pair or a CR LF may be
    // cut between two of them and has to be remembered.
    TextDecoder decoder;
    QString text;
    // The last piece may be shorter: 5 bytes in pieces of 2 go in as 2, 2 and 1.
    for (qsizetype at = 0; at < bytes.size(); at += size)
        decoder.decode(QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at)), false,
                       text);
    // The empty call with `true` tells the decoder that nothing follows. Without it a high
    // surrogate or half a unit at the end could not be judged, as more bytes might still complete
    // it.
    decoder.decode({}, true, text);
    return text;
}

// One input with the text expected from it; `what` names the case in a failure message.
struct DecodeCase {
    const char *what;
    QByteArray bytes;
    QString text;
};

TEST(DecodeTextFile, MarksUtf16AndLoneSurrogates)
{
    // Inputs with NULs are given an explicit length, because a QByteArray made from a plain C
    // string ends at the first NUL. The degree and prime signs of the last case are split from
    // "33", which a hex escape would otherwise swallow as more digits. In the case of two highs,
    // the first D800 has no partner and becomes U+FFFD, while the second pairs with DC00 to give
    // U+10000.
    const DecodeCase cases[] = {
        {"UTF-8 mark dropped", "\xEF\xBB\xBF# ex WGS84: 101 46.5670 26.9147",
         u16(u"# ex WGS84: 101 46.5670 26.9147")},
        {"only the first mark", "\xEF\xBB\xBF\xEF\xBB\xBFP1", u16(u"\uFEFFP1")},
        {"mark alone", "\xEF\xBB\xBF", QString()},
        {"UTF-16 LE marked", "\xFF\xFE" + le(u"P1 46,5\r\nș2\r"), u16(u"P1 46,5\nș2\n")},
        {"UTF-16 BE marked", "\xFE\xFF" + be(u"P1 46,5\r\nș2\n"), u16(u"P1 46,5\nș2\n")},
        {"UTF-16 LE unmarked", le(u"P1 46.5 26.9\n"), u16(u"P1 46.5 26.9\n")},
        {"UTF-16 BE unmarked", be(u"P1 46.5 26.9\n"), u16(u"P1 46.5 26.9\n")},
        {"UTF-16 LE unmarked, Romanian first", le(u"ș1 ă 46.5\n"), u16(u"ș1 ă 46.5\n")},
        {"UTF-16 LE unmarked, short first line", le(u"1\n2 3\n"), u16(u"1\n2 3\n")},
        {"UTF-16 pair kept", "\xFF\xFE" + le(u"a\U0001F600z"), u16(u"a\U0001F600z")},
        {"UTF-16 lone low", "\xFF\xFE" + le(u"\xDC00 1"), u16(u"\uFFFD 1")},
        {"UTF-16 lone high", "\xFF\xFE" + le(u"\xD800 1"), u16(u"\uFFFD 1")},
        {"UTF-16 high at the end", "\xFF\xFE" + le(u"1\xD800"), u16(u"1\uFFFD")},
        {"UTF-16 two highs", "\xFE\xFF" + be(u"\xD800\xD800\xDC00"), u16(u"\uFFFD\U00010000")},
        {"UTF-16 odd last byte", "\xFF\xFE" + le(u"12") + "3", u16(u"12\uFFFD")},
        {"UTF-16 CR at the end", "\xFF\xFE" + le(u"1\r"), u16(u"1\n")},
        {"one unit is too little to tell", QByteArray("1\0", 2), u16(u"1") + QChar(0)},
        {"NULs at both parities are no UTF-16", QByteArray("\0\0\0\0", 4), QString(4, QChar(0))},
        {"few NULs are no UTF-16", QByteArray("1234567\0", 8), u16(u"1234567") + QChar(0)},
        {"UTF-8 unchanged",
         "P1 46\xC2\xB0"
         "33\xE2\x80\xB2\r\n\xFF",
         u16(u"P1 46°33′\n\uFFFD")},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode_import_text(c.bytes), c.text);
        // Pieces of 1 cut inside every UTF-16 unit, pieces of 2 part the halves of a surrogate
        // pair and CR from LF, and the odd sizes 3 and 5 make the cuts fall now inside a unit, now
        // between two.
        for (qsizetype size : {1, 2, 3, 5})
            EXPECT_EQ(decode_in_pieces(c.bytes, size), c.text) << "pieces of " << size;
    }
}

TEST(DecodeTextFile, Utf32WithItsMark)
{
    // The little-endian mark begins with FF FE, which is also the whole UTF-16 mark, so the two
    // can be told apart only by the bytes that follow.
    const QByteArray le_mark("\xFF\xFE\0\0", 4);
    const QByteArray be_mark("\0\0\xFE\xFF", 4);
    // The bytes 00 00 11 00 read little-endian are 0x110000, the first value past U+10FFFF, and
    // give one U+FFFD. The literal with a NUL is split before its "2", since \02 would be one
    // octal escape, and the length 3 keeps the view from ending at the NUL. In the last case
    // U+0100 is written 00 01, so one NUL follows FF FE and the text is still UTF-16.
    const DecodeCase cases[] = {
        {"LE", le_mark + utf32_bytes(U"P1 46,5 26,9\r\nș2\r", false), u16(u"P1 46,5 26,9\nș2\n")},
        {"BE", be_mark + utf32_bytes(U"P1 46,5 26,9\r\nș2\n", true), u16(u"P1 46,5 26,9\nș2\n")},
        {"mark alone", le_mark, QString()},
        {"beyond the BMP", be_mark + utf32_bytes(U"a\U0001F600z", true), u16(u"a\U0001F600z")},
        {"a second mark is text", le_mark + utf32_bytes(U"\uFEFF1", false), u16(u"\uFEFF1")},
        {"surrogate and beyond U+10FFFF",
         le_mark + utf32_bytes(U"1\xD800 2", false) + QByteArray("\0\0\x11\0", 4),
         u16(u"1\uFFFD 2\uFFFD")},
        {"cut-off last unit", be_mark + utf32_bytes(U"12", true) + QByteArray("\0\0", 2),
         u16(u"12\uFFFD")},
        {"CR at the end", le_mark + utf32_bytes(U"1\r", false), u16(u"1\n")},
        {"NUL in the text",
         be_mark + utf32_bytes(std::u32string_view(U"1\0"
                                                   "2",
                                                   3),
                               true),
         u16(u"1") + QChar(0) + u16(u"2")},
        // A UTF-16 mark with fewer than two NULs after it stays UTF-16.
        {"UTF-16 LE, then U+0100", "\xFF\xFE" + le(u"\u0100"), u16(u"\u0100")},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode_import_text(c.bytes), c.text);
        // Pieces of 6 hold one and a half units, so with the mark in front the first character is
        // cut in two.
        for (qsizetype size : {1, 2, 3, 5, 6})
            EXPECT_EQ(decode_in_pieces(c.bytes, size), c.text) << "pieces of " << size;
    }
}

TEST(DecodeTextFile, LongInputInPiecesEqualsWholeInput)
{
    // The fixed seed makes a failure repeatable: the standard fixes the output of mt19937, and `%`
    // is used instead of a distribution, whose results may differ between libraries.
    std::mt19937 random(11);
    // The text is drawn unit by unit, so CR and LF, or the two halves of a pair, sometimes meet
    // and sometimes stand alone.
    const std::u16string_view alphabet = u"P1 46.5,;\r\n\u0219\u00b0\u2028\xD83D\xDE00\xDC00\xD800";
    std::u16string text;
    for (int i = 0; i < 20000; ++i)
        text += alphabet[random() % alphabet.size()];
    // Ends with two cut-off sequences: E2 82 lacks its third byte, and F0 9F lacks two more when
    // the input ends.
    const QByteArray utf8 = QString(u16(text)).toUtf8() + "\xE2\x82\xF0\x9F";
    // The extra byte at the end is a quarter of a unit.
    const QByteArray utf32 = QByteArray("\0\0\xFE\xFF", 4) +
                             utf32_bytes(QString(u16(text)).toStdU32String(), true) + "\x01";
    // The big-endian input has no mark; its plain ASCII first line gives the NULs by which the
    // byte order is found.
    for (const QByteArray &bytes : {utf8, "\xFF\xFE" + le(text), be(u"P1 1 2\n" + text), utf32}) {
        const QString whole = decode_import_text(bytes);
        // The drawn text does contain lone surrogates, so this holds only if decoding replaces
        // them.
        EXPECT_FALSE(has_unpaired_surrogate(whole));
        // 7 shares no factor with 2 or 4, so its cuts reach each offset within a UTF-16 or UTF-32
        // unit.
        for (qsizetype size : {1, 7, 1000, 4096})
            EXPECT_EQ(decode_in_pieces(bytes, size), whole) << "pieces of " << size;
    }
}

// A reader that streams a file relies on this: a decoder that held its text back until the end
// flag would give the right result but no progress.
TEST(DecodeTextFile, FirstLineIsDecodedBeforeTheInputEnds)
{
    for (const QByteArray &line :
         {QByteArray("P1 46.5 26.9\n"), le(u"P1 46.5 26.9\r\n"), be(u"P1 46.5 26.9\n"),
          QByteArray("\xEF\xBB\xBF"
                     "P1 46.5 26.9\n"),
          QByteArray("\xFF\xFE\0\0", 4) + utf32_bytes(U"P1 46.5 26.9\r\n", false),
          QByteArray("\0\0\xFE\xFF", 4) + utf32_bytes(U"P1 46.5 26.9\n", true)}) {
        TextDecoder decoder;
        QString text;
        // The flag is false and no closing call follows, so the text checked below is what one
        // unfinished call hands out.
        decoder.decode(line, false, text);
        EXPECT_TRUE(text.startsWith(u"P1 46.5 26.9\n")) << line.toHex().toStdString();
    }
}

TEST(DecodeTextFile, Utf8DecoderTakesNoMark)
{
    // Dropping a mark is left to the import decoder; here EF BB BF is an ordinary U+FEFF.
    EXPECT_EQ(decode_utf8("\xEF\xBB\xBF"
                          "1"),
              u16(u"\uFEFF1"));
    // These four bytes are also "12" in UTF-16 LE, yet this function does not guess an encoding:
    // it gives four characters, two of them NUL.
    EXPECT_EQ(decode_utf8(QByteArray("1\0"
                                     "2\0",
                                     4)),
              u16(u"1") + QChar(0) + u16(u"2") + QChar(0));
    // ED A0 80 is the three-byte form of the surrogate D800, which UTF-8 forbids; each byte is
    // replaced on its own.
    EXPECT_EQ(decode_utf8("\xED\xA0\x80"), u16(u"\uFFFD\uFFFD\uFFFD"));
}

// Repair swaps one unit for one unit, so both strings of a case have the same length.
struct SurrogateCase {
    QString raw;
    QString repaired;
};

TEST(Surrogates, UnpairedOnesBecomeReplacementCharacters)
{
    // In the last case D800 is followed by another high surrogate and so stands alone, D83D DE00
    // is kept as a pair, and DFFF is left without a high one before it.
    const SurrogateCase cases[] = {
        {u16(u"46.5"), u16(u"46.5")},
        {u16(u"\xDC00 46.5"), u16(u"\uFFFD 46.5")},
        {u16(u"46.5\xD800"), u16(u"46.5\uFFFD")},
        {u16(u"\xDC00\xD800"), u16(u"\uFFFD\uFFFD")}, // the wrong order is no pair
        {u16(u"\xD83D\xDE00"), u16(u"\xD83D\xDE00")},
        {u16(u"\xD800\xD83D\xDE00\xDFFF"), u16(u"\uFFFD\xD83D\xDE00\uFFFD")},
    };
    for (const SurrogateCase &c : cases) {
        EXPECT_EQ(repair_surrogates(c.raw), c.repaired);
        // The check has to agree with the repair: true exactly where the repair changes something.
        EXPECT_EQ(has_unpaired_surrogate(c.raw), c.raw != c.repaired);
    }
    // One leading mark goes and the second stays as text, as when a file is decoded; the lone
    // surrogate is replaced in the same call.
    EXPECT_EQ(clean_entered_text(u16(u"\uFEFF\uFEFF\xDC00# x")), u16(u"\uFEFF\uFFFD# x"));
}

constexpr LatLon SUCEAVA{46.5575817, 26.9807908};
// 33/60 + 27.3/3600 is 0.5575833, not the 0.5575817 of the decimal point above. With a tolerance
// of 1e-12 the two spellings need separate constants.
constexpr LatLon SUCEAVA_DMS{46.0 + 33 / 60.0 + 27.3 / 3600, 26.0 + 58 / 60.0 + 50.8 / 3600};

// An empty optional means that nothing may be found.
struct StraySurrogateCase {
    QString text;
    std::optional<LatLon> point; // what parse_latlon finds
    std::optional<LatLon> item;  // what parse_bulk finds in mode Wgs84 (name aside)
};

TEST(Surrogates, RecognitionReadsThemAsReplacementCharacters)
{
    const StraySurrogateCase cases[] = {
        {u16(u"\xDC00 46.5575817, 26.9807908"), SUCEAVA, SUCEAVA},
        {u16(u"46.5575817, 26.9807908\xD800"), SUCEAVA, SUCEAVA},
        {u16(u"\xDC00 46°33′27.3″N 26°58′50.8″E"), SUCEAVA_DMS, SUCEAVA_DMS},
        {u16(u"46°33′27.3″N\xD800 26°58′50.8″E"), SUCEAVA_DMS, SUCEAVA_DMS},
        {u16(u"https://maps.google.com/?q=46.5575817,26.9807908&x=\xDBFF"), SUCEAVA, SUCEAVA},
        {u16(u"\xDC00"), std::nullopt, std::nullopt},
    };
    for (const StraySurrogateCase &c : cases) {
        // The cases have no names, so the distance from the start of the array serves as the
        // number.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const std::optional<LatLon> p = parse_latlon(c.text);
        // ASSERT, not EXPECT: if only one side had a point, the lines below would read an empty
        // optional.
        ASSERT_EQ(p.has_value(), c.point.has_value());
        if (p) {
            EXPECT_NEAR(p->lat, c.point->lat, 1e-12);
            EXPECT_NEAR(p->lon, c.point->lon, 1e-12);
        }
        const std::vector<BulkItem> items = parse_bulk(c.text, BulkMode::Wgs84);
        // Stops the test before `items[0]` is read from an empty vector.
        ASSERT_EQ(items.size(), c.item ? 1u : 0u);
        if (c.item) {
            EXPECT_NEAR(items[0].a, c.item->lat, 1e-12);
            EXPECT_NEAR(items[0].b, c.item->lon, 1e-12);
        }
    }
    // A name keeps the stray surrogate as U+FFFD, so that it can be written out.
    const std::vector<BulkItem> items = parse_bulk(u16(u"P\xDC00 46.5 26.9"), BulkMode::Stereo);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, u16(u"P\uFFFD"));
}

// Numbers are compared exactly, with no tolerance: the same line read by either way must give the
// same double.
bool same_items(const std::vector<BulkItem> &x, const std::vector<BulkItem> &y)
{
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].name != y[i].name || x[i].a != y[i].a || x[i].b != y[i].b || x[i].z != y[i].z ||
            x[i].desc != y[i].desc)
            return false;
    }
    return true;
}

// The stream belongs to the caller, who can still ask it for the skipped lines afterwards.
std::vector<BulkItem> stream_in_pieces(QStringView text, qsizetype size, BulkStream &stream)
{
    std::vector<BulkItem> items;
    for (qsizetype at = 0; at < text.size(); at += size)
        stream.feed(text.sliced(at, std::min(size, text.size() - at)), items);
    // Hands out a last line that has no break after it; until then the stream can't know that the
    // line is complete.
    stream.finish(items);
    return items;
}

TEST(BulkStreamTest, FindsWhatParseBulkFindsHoweverTheTextIsCut)
{
    std::mt19937 random(5);
    // Besides points there are a comment, an empty line and characters beyond ASCII. The empty
    // line matters for the breaks too: a CR, the empty line and an LF in a row make one CR LF.
    const QString lines[] = {
        u16(u"P1 46.5 26.9 142.3 casa"),
        u16(u"101 46.5670 26.9147"),
        u16(u"# 46.5 26.9"),
        u16(u"46°33′27.3″N 26°58′50.8″E"),
        u16(u"S3; 564814.331; 646876.315"),
        u16(u""),
        u16(u"https://maps.google.com/?q=46.5575817,26.9807908"),
        u16(u"\xDC00 46.5 26.9"),
    };
    const QString breaks[] = {u16(u"\n"), u16(u"\r\n"), u16(u"\r"), u16(u"\u2028"), u16(u"\f")};
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += lines[random() % std::size(lines)] + breaks[random() % std::size(breaks)];
    text += lines[0]; // a last line without a break
    for (const BulkMode mode : {BulkMode::Wgs84, BulkMode::Stereo}) {
        const std::vector<BulkItem> whole = parse_bulk(text, mode);
        // The last size feeds the whole text in one call; size 1 puts a cut inside each CR LF.
        const qsizetype sizes[] = {1, 2, 3, 64, 10000, text.size()};
        for (qsizetype size : sizes) {
            BulkStream stream(mode);
            EXPECT_TRUE(same_items(stream_in_pieces(text, size, stream), whole))
                << "pieces of " << size;
            // The lines are far shorter than the default bound, and comments or empty lines do not
            // count as skipped.
            EXPECT_TRUE(stream.take_skipped().empty());
        }
    }
}

TEST(BulkStreamTest, SkipsLinesLongerThanTheBoundAndNamesThem)
{
    const qsizetype bound = 20;
    const QString text = u16(u"P1 1 2\n") + QString(bound, u'x') + u16(u"\r\n") // line 2: kept
                         + u16(u"P3 3 4 ") + QString(bound, u'x') + u16(u"\n")  // line 3: too long
                         + u16(u"P4 5 6\r\n") + QString(3 * bound, u' ') +
                         u16(u"P5 7 8"); // line 5: too long
    // 21 is one more than the bound, so a single piece can already overfill a line; the small
    // sizes make an overlong line build up over several calls.
    const qsizetype sizes[] = {1, 4, 9, 21, text.size()};
    for (qsizetype size : sizes) {
        SCOPED_TRACE(size);
        BulkStream stream(BulkMode::Wgs84, bound);
        const std::vector<BulkItem> items = stream_in_pieces(text, size, stream);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].name, u"P1");
        // P4 comes right after a skipped line, so reading has to start again at the next break.
        EXPECT_EQ(items[1].name, u"P4");
        // Line numbers start at 1 and go on counting across skipped lines.
        EXPECT_EQ(stream.take_skipped(), (std::vector<qint64>{3, 5}));
    }
}

TEST(ReadImportFile, RefusesFilesTooLargeForTheBox)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mare.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write("P1 46.5 26.9\n"));
    // Closing flushes the bytes, so that the reader finds them on disk.
    file.close();
    QString error;
    // The line is 13 bytes long, so a limit of 13 still admits it and 12 does not: the limit
    // itself is allowed.
    EXPECT_TRUE(read_import_file(path, &error, 13));
    EXPECT_FALSE(read_import_file(path, &error, 12));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();

    ASSERT_TRUE(file.resize(IMPORT_FILE_LIMIT + 1)); // sparse: refused before reading
    EXPECT_FALSE(read_import_file(path, &error));
    EXPECT_EQ(
        error,
        QStringLiteral("Fișierul „%1” este prea mare: se pot citi cel mult 64 MiB.").arg(path));

    // A device without a size, which never ends.
    // Found while reading, it is told as a file whose size was known.
    EXPECT_FALSE(read_import_file(QStringLiteral("/dev/zero"), &error, 1 << 20));
    // The message names the limit that was passed in, 1 << 20 bytes or 1 MiB, not the default one.
    EXPECT_EQ(error.toStdString(),
              "Fișierul „/dev/zero” este prea mare: se pot citi cel mult 1 MiB.");
}

} // namespace
} // namespace velamira
