// velamira-cli as a user runs it: output lines, error messages, exit status.
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

// Starts the built program in every test and checks what it prints and how it ends. Table cases go
// through expect_case, which calls run_cli and compares the result. Tests that need a shell, an
// output that cannot be written or an input that stays open drive QProcess themselves. utf16 and
// utf32 encode one text in several forms, so that a single expected output, P1_P2, serves them
// all.
struct CliRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The input is written before the channel is closed, and the closing is what ends it: without
// that, a command reading standard input would wait until the time limit. Output is collected
// while waiting and read once the program has finished.
CliRun run_cli(const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(VELAMIRA_CLI), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

struct CliCase {
    const char *what;
    QStringList args;
    QByteArray input;
    int status;
    QByteArray out;       // the whole standard output
    const char *err_part; // a piece of standard error, or "" for none expected
};

const QString WGS = QStringLiteral("wgs84");

const CliCase CASES[] = {
    {"pair as argument",
     {"point", "46.5575817, 26.9807908"},
     {},
     0,
     "{\"lat\": 46.5575817, \"lon\": 26.9807908}\n",
     ""},
    {"unquoted pair, longitude first",
     {"point", "26.9807908", "46.5575817"},
     {},
     0,
     "{\"lat\": 46.5575817, \"lon\": 26.9807908}\n",
     ""},
    {"negative pair is text, not an option",
     {"point", "-46.5", "-26.9"},
     {},
     0,
     "{\"lat\": -46.5, \"lon\": -26.9}\n",
     ""},
    {"pair on standard input",
     {"point"},
     "https://maps.google.com/?q=46.5575817,26.9807908\n",
     0,
     "{\"lat\": 46.5575817, \"lon\": 26.9807908}\n",
     ""},
    {"decimal-comma seconds",
     {"point", "47°39'05,0\"N 26°15'18,8\"E"},
     {},
     0,
     "{\"lat\": 47.65138888888889, \"lon\": 26.255222222222223}\n",
     ""},
    {"malformed seconds", {"point", "46°33′27..3″N 26°58′50.8″E"}, {}, 0, "null\n", ""},
    {"nothing found", {"point", "abc"}, {}, 0, "null\n", ""},
    {"unknown point option",
     {"point", "--bogus"},
     {},
     2,
     "",
     "point: opțiune necunoscută „--bogus”"},
    {"discover from standard input",
     {"discover", "--mode", "wgs84"},
     "# ex WGS84:  101 46.5670 26.9147 142.3 descriere\r\n"
     "101 46.5670 26.9147 142.3 descriere\r\n"
     "P1 46.5 26.9 \"casa\" a\\b\tc\x01\r\n"
     "46°33′27..3″N 26°58′50.8″E\n",
     0,
     "{\"name\": \"101\", \"a\": 46.567, \"b\": 26.9147, \"z\": 142.3, \"desc\": \"descriere\"}\n"
     "{\"name\": \"P1\", \"a\": 46.5, \"b\": 26.9, \"z\": null, \"desc\": \"\\\"casa\\\" "
     "a\\\\b\\tc\\u0001\"}\n"
     "{\"name\": \"46°33′27..3″N\", \"a\": 26, \"b\": 58, \"z\": 50.8, \"desc\": \"°′″E\"}\n",
     ""},
    {"discover stereo, mode given with =",
     {"discover", "--mode=stereo", "-"},
     "\xEF\xBB\xBFP1 564814.331 646876.315\n0.00001 564814.331 646876.315\n",
     0,
     "{\"name\": \"P1\", \"a\": 564814.331, \"b\": 646876.315, \"z\": null, \"desc\": \"\"}\n"
     "{\"name\": \"1e-05\", \"a\": 564814.331, \"b\": 646876.315, \"z\": null, \"desc\": \"\"}\n",
     ""},
    {"discover without mode",
     {"discover"},
     {},
     2,
     "",
     "discover: lipsește --mode (wgs84 sau stereo)"},
    {"discover with unknown mode",
     {"discover", "--mode", "utm"},
     {},
     2,
     "",
     "mod necunoscut „utm”"},
    {"discover with dangling --mode", {"discover", "--mode"}, {}, 2, "", "--mode cere o valoare"},
    {"discover with unknown option",
     {"discover", "--mode", "wgs84", "-x"},
     {},
     2,
     "",
     "discover: opțiune necunoscută „-x”\nvelamira-cli: vezi „velamira-cli discover --help”"},
    {"discover with two files",
     {"discover", "--mode", "wgs84", "a", "b"},
     {},
     2,
     "",
     "se poate da un singur fișier"},
    {"discover of a missing file",
     {"discover", "--mode", "wgs84", "/nonexistent/puncte.txt"},
     {},
     1,
     "",
     "/nonexistent/puncte.txt"},
    {"unknown command",
     {"konvert"},
     {},
     2,
     "",
     "comandă necunoscută „konvert”; vezi „velamira-cli --help”"},
    {"no command", {}, {}, 2, "", "utilizare: velamira-cli"},
};

// The checks are not fatal, so one failing case still reports all its differences and the
// remaining cases run. An empty err_part is a demand of its own: standard error must then be
// empty.
void expect_case(const CliCase &c)
{
    SCOPED_TRACE(c.what);
    const CliRun r = run_cli(c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.toStdString(), c.out.toStdString());
    if (*c.err_part)
        EXPECT_TRUE(r.err.contains(c.err_part)) << r.err.toStdString();
    else
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(Cli, OutputAndStatus)
{
    for (const CliCase &c : CASES)
        expect_case(c);
}

// Units are copied as they stand, so a lone surrogate reaches the program unchanged. "P" (0x0050)
// becomes 50 00 in little-endian order and 00 50 in big-endian order. No byte-order mark is added;
// callers put one in front where the case needs it.
QByteArray utf16(std::u16string_view s, bool big_endian)
{
    QByteArray bytes;
    for (const char16_t c : s) {
        bytes += char(big_endian ? c >> 8 : c & 0xff);
        bytes += char(big_endian ? c & 0xff : c >> 8);
    }
    return bytes;
}

// `s` (without surrogates) as UTF-32 with its byte-order mark.
QByteArray utf32(std::u16string_view s, bool big_endian)
{
    QByteArray bytes;
    auto put = [&](char32_t c) {
        // The shifts run 24, 16, 8, 0 for big-endian and 0, 8, 16, 24 for little-endian order.
        for (int k = 0; k < 4; ++k)
            bytes += char(c >> (big_endian ? 24 - 8 * k : 8 * k));
    };
    // In little-endian order the mark becomes FF FE 00 00, which begins with the UTF-16 mark FF
    // FE. A reader has to look for the longer one first.
    put(0xfeff);
    for (const char16_t c : s)
        put(c);
    return bytes;
}

// One line of JSON per point, each with its line break; the streaming test below cuts this text
// after the first one.
const QByteArray P1_P2 =
    "{\"name\": \"P1\", \"a\": 46.5, \"b\": 26.9, \"z\": null, \"desc\": \"\"}\n"
    "{\"name\": \"P2\", \"a\": 47, \"b\": 27, \"z\": null, \"desc\": \"casa\"}\n";
// The decimal commas must read as 46.5 and 26.9, and P9 must not appear in the output because its
// line is a comment.
const char16_t P1_P2_TEXT[] = u"P1 46,5 26,9\r\n# P9 1 2\r\nP2 47 27 casa\r\n";
// 46 + 33/60 + 27.3/3600 = 46.557583… and 26 + 58/60 + 50.8/3600 = 26.980777…, with nothing left
// over for a name.
const QByteArray DMS_ITEM = "{\"name\": \"\", \"a\": 46.55758333333333, \"b\": 26.980777777777774, "
                            "\"z\": null, \"desc\": \"\"}\n";
const QByteArray SUCEAVA = "{\"lat\": 46.5575817, \"lon\": 26.9807908}\n";

TEST(Cli, ReadsMarksUtf16Utf32AndStraySurrogates)
{
    const QStringList discover = {"discover", "--mode", "wgs84"};
    // Without a mark, the byte order has to be recognised from the bytes themselves. A stray
    // surrogate ahead of a coordinate pair leaves no trace in the result, while one inside a name
    // is kept as U+FFFD, the bytes EF BF BD.
    const CliCase cases[] = {
        {"UTF-8 mark before a comment", discover,
         "\xEF\xBB\xBF# ex WGS84: 101 46.5670 26.9147 142.3 descriere\nP1 46.5 26.9\n", 0,
         "{\"name\": \"P1\", \"a\": 46.5, \"b\": 26.9, \"z\": null, \"desc\": \"\"}\n", ""},
        {"UTF-16 LE with mark", discover, "\xFF\xFE" + utf16(P1_P2_TEXT, false), 0, P1_P2, ""},
        {"UTF-16 BE with mark", discover, "\xFE\xFF" + utf16(P1_P2_TEXT, true), 0, P1_P2, ""},
        {"UTF-16 LE without mark", discover, utf16(P1_P2_TEXT, false), 0, P1_P2, ""},
        {"UTF-16 BE without mark", discover, utf16(P1_P2_TEXT, true), 0, P1_P2, ""},
        {"UTF-32 LE with mark", discover, utf32(P1_P2_TEXT, false), 0, P1_P2, ""},
        {"UTF-32 BE with mark", discover, utf32(P1_P2_TEXT, true), 0, P1_P2, ""},
        {"point on UTF-32 input", {"point"}, utf32(u"46.5575817 26.9807908", true), 0, SUCEAVA, ""},
        {"stray surrogate before a DMS pair", discover,
         "\xFF\xFE" + utf16(u"\xDC00 46°33′27.3″N 26°58′50.8″E\n", false), 0, DMS_ITEM, ""},
        {"stray surrogate in a name",
         {"discover", "--mode", "stereo"},
         "\xFF\xFE" + utf16(u"P\xD800 564814.331 646876.315", false),
         0,
         "{\"name\": \"P\xEF\xBF\xBD\", \"a\": 564814.331, \"b\": 646876.315, \"z\": null, "
         "\"desc\": \"\"}\n",
         ""},
        {"point on UTF-16 input with a stray surrogate",
         {"point"},
         "\xFF\xFE" + utf16(u"\xDC00 46.5575817, 26.9807908", false),
         0,
         SUCEAVA,
         ""},
        {"point on UTF-8 input with a mark",
         {"point"},
         "\xEF\xBB\xBF"
         "46.5575817 26.9807908",
         0,
         SUCEAVA,
         ""},
    };
    for (const CliCase &c : cases)
        expect_case(c);
}

TEST(Cli, ArgumentBytesOfASurrogateReadAsReplacementCharacters)
{
    // The bytes ED A0 80 encode a lone surrogate; QProcess could not pass them.
    QProcess process;
    // printf turns the octal escapes into the bytes ED A0 80. The program's path arrives as $0,
    // and exec puts the program in the shell's place, so the exit code read below is its own.
    process.start(QStringLiteral("/bin/sh"),
                  {"-c", "exec \"$0\" point \"$(printf '\\355\\240\\200 46.5575817, 26.9807908')\"",
                   QStringLiteral(VELAMIRA_CLI)});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), SUCEAVA.toStdString());
}

TEST(Cli, LineTooLongToHoldIsSkippedAndReported)
{
    // The bulk box's limit, 10000 characters, as everywhere.
    const QByteArray input = QByteArray(10'001, 'x') + "\nP1 46.5 26.9\n";
    // One character over the limit is enough for the line to be skipped. The next line is still
    // answered, but the status becomes 1 so that the loss does not go unnoticed.
    expect_case({"line too long",
                 {"discover", "--mode", "wgs84"},
                 input,
                 1,
                 "{\"name\": \"P1\", \"a\": 46.5, \"b\": 26.9, \"z\": null, \"desc\": \"\"}\n",
                 "linia 1 are peste 10000 de caractere; am sărit-o"});
}

TEST(Cli, DiscoverAnswersEachLineBeforeTheInputEnds)
{
    QProcess process;
    process.start(QStringLiteral(VELAMIRA_CLI), {"discover", "--mode", "wgs84"});
    ASSERT_TRUE(process.waitForStarted());
    const char *lines[] = {"P1 46.5 26.9\n", "# nimic\nP2 47 27 casa\n"};
    // The first part runs up to and including the first line break, the second holds the rest.
    const QByteArray expected[] = {P1_P2.first(P1_P2.indexOf('\n') + 1),
                                   P1_P2.sliced(P1_P2.indexOf('\n') + 1)};
    // The input stays open during both rounds, so an answer cannot be owed to its end. The second
    // round also sends a comment line, which must produce no output of its own.
    for (int i = 0; i < 2; ++i) {
        process.write(lines[i]);
        QByteArray out;
        // An answer may arrive in pieces, so reading goes on up to a line break. If nothing comes
        // for 20 seconds the loop ends, and the comparison fails instead of the test hanging.
        while (!out.endsWith('\n') && process.waitForReadyRead(20000))
            out += process.readAllStandardOutput();
        EXPECT_EQ(out.toStdString(), expected[i].toStdString());
    }
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
}

// Has no expected output, because standard output goes to a device and cannot be read back.
struct FullCase {
    const char *what;
    QStringList args;
    QByteArray input;
    int status;
};

TEST(Cli, OutputThatCannotBeWrittenFails)
{
    // Every write to /dev/full fails as if the disk were full. Short output may sit in a buffer
    // until it is flushed, so the program has to check that step too. The last case prints
    // nothing, so nothing can fail and the status stays 0.
    const FullCase cases[] = {
        {"point from an argument", {"point", "46.5575817, 26.9807908"}, {}, 1},
        {"point from standard input", {"point"}, "46.5575817, 26.9807908", 1},
        {"point that finds nothing still writes null", {"point", "abc"}, {}, 1},
        {"discover", {"discover", "--mode", "wgs84"}, "P1 46.5 26.9\n", 1},
        {"help", {"--help"}, {}, 1},
        {"version", {"--version"}, {}, 1},
        {"discover help", {"discover", "--help"}, {}, 1},
        {"discover without points writes nothing", {"discover", "--mode", "wgs84"}, "# nimic\n", 0},
    };
    for (const FullCase &c : cases) {
        SCOPED_TRACE(c.what);
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(VELAMIRA_CLI), c.args);
        ASSERT_TRUE(process.waitForStarted());
        process.write(c.input);
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.status);
        const QByteArray err = process.readAllStandardError();
        // The whole of standard error is compared, so the failure must be reported once and
        // without further messages.
        if (c.status != 0)
            EXPECT_EQ(err.toStdString(), "velamira-cli: Nu pot scrie ieșirea: discul este plin\n");
        else
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    }
}

TEST(Cli, DiscoverStopsAtTheFirstFailedWrite)
{
    // The input never ends; a failed write must end the command all the same.
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(VELAMIRA_CLI), {"discover", "--mode", "wgs84"});
    ASSERT_TRUE(process.waitForStarted());
    // The write channel is deliberately left open after this line. A program that went on reading
    // would still be running when the wait below runs out.
    process.write("P1 46.5 26.9\n");
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
}

TEST(Cli, HelpNamesEveryCommand)
{
    // Both the long and the short option count, before and after a command name, and asking for
    // help is a success with its text on standard output.
    for (const QStringList &args :
         {QStringList{"--help"}, QStringList{"discover", "--help"}, QStringList{"point", "-h"}}) {
        const CliRun r = run_cli(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.contains("utilizare: velamira-cli")) << r.out.toStdString();
    }
    const CliRun r = run_cli({"--help"});
    EXPECT_TRUE(r.out.contains("point") && r.out.contains("discover"));
}

TEST(Cli, FileInputAndBinaryDataGiveValidJsonLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    QByteArray bytes(200'000, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random());
    // The leading line break ends whatever line the random bytes left open, so P9 starts on a line
    // of its own. The byte FF cannot occur in UTF-8 and is expected back as U+FFFD.
    bytes += "\r\nP9 46.5 26.9 x\xFF\r\n";
    const QString path = dir.filePath(QStringLiteral("binar.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what is still buffered; otherwise the program could find a shorter file.
    file.close();

    for (const QString &mode : {WGS, QStringLiteral("stereo")}) {
        const CliRun r = run_cli({"discover", "--mode", mode, path});
        EXPECT_EQ(r.status, 0);
        // Splitting after a final line break leaves an empty last element, so at least two
        // elements mean at least one line of output.
        const QList<QByteArray> lines = r.out.split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines.last().isEmpty()); // every line ends with a line break
        // The bound leaves out that empty element, which is not valid JSON.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            QJsonParseError error;
            QJsonDocument::fromJson(lines[i], &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
        }
        // The last real line stands second from the end. It is the same in both modes, since the
        // numbers are passed on as they were read.
        EXPECT_EQ(lines[lines.size() - 2].toStdString(),
                  "{\"name\": \"P9\", \"a\": 46.5, \"b\": 26.9, \"z\": null, \"desc\": "
                  "\"x\xEF\xBF\xBD\"}");
    }
}

} // namespace
