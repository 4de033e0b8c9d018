// Clipboard paste, the bulk box and file import on the main window.
#include "app_fixture.h"
#include "points/table_rows.h"
#include "recognition/import_text.h"

#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace velamira;

// Drives paste, bulk and file import on the main window and reads the outcome back from the table
// rows, the status line and the recorded dialogs. Input arrives through the clipboard, through the
// bulk box, or as a file in `dir` whose path is queued in `dialogs->file_answers` before
// `import_file()` runs. State carries over inside a test, so a later step starts from the rows and
// box text the earlier one left. A test begins with two blank rows; an import drops blank rows,
// but one stays when the table holds nothing else, which is why row counts are often one more than
// the points imported.
class Import : public AppFixture {
protected:
    void clip(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    void bulk(const QString &text)
    {
        // The text replaces what the box held, so points of an earlier call are not imported a
        // second time.
        app->imports().set_box_text(text);
        app->imports().import_bulk();
    }
    // `i` counts from 0 while generated names count from 1: an unnamed point at `values(1)` is
    // called "2". The fields are name, the two coordinates, height and description.
    QStringList values(size_t i)
    {
        const auto v = row(i)->get_values();
        return {v[0], v[1], v[2], v[3], v[4]};
    }
    QString write_file(const QByteArray &bytes, const QString &name = "puncte.txt")
    {
        const QString path = dir.filePath(name);
        // WriteOnly truncates, so a loop may write the same name again. The destructor closes the
        // file on return, which puts the bytes on disk before the import reads them.
        QFile f(path);
        // EXPECT, because ASSERT returns without a value and so does not compile in a function
        // that returns a QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(Import, PasteIntoARow)
{
    clip("46.5575817, 26.9807908");
    app->imports().paste_into(*row(1));
    EXPECT_EQ(values(1), QStringList({"2", "46.55758170", "26.98079080", "", ""}));
    EXPECT_EQ(status(), "Lipit din Google Maps: 46.557582, 26.980791");

    // A name that is already there survives the paste. The link holds both a view (46.5600) and a
    // pin (46.5575817), and the pin must win.
    row(0)->var_name.set("P3");
    clip(
        "https://www.google.com/maps/place/x/@46.5600,26.9800,17z/data=!3d46.5575817!4d26.9807908");
    app->imports().paste_into(*row(0));
    EXPECT_EQ(values(0), QStringList({"P3", "46.55758170", "26.98079080", "", ""}));
}

TEST_F(Import, PasteWithoutCoordinatesWarnsAndChangesNothing)
{
    // One number, no number, blanks and a null string: both paste commands must refuse them all,
    // and the one for a new row adds a hint on how to copy coordinates.
    for (const QString &text : {QString("46.5"), QString("abc"), QString("   "), QString()}) {
        clip(text);
        app->imports().paste_into(*row(0));
        EXPECT_EQ(last_dialog().kind, "warning");
        EXPECT_EQ(last_dialog().title, "Google Maps");
        EXPECT_EQ(last_dialog().text, "Nu am găsit coordonate în clipboard.");
        app->imports().paste_new();
        EXPECT_EQ(last_dialog().text,
                  "Nu am găsit coordonate în clipboard.\n\nÎn Google Maps: clic-dreapta pe "
                  "locație → apasă pe coordonatele afișate (se copiază), apoi revino aici.");
    }
    // Clipboard data without any text. `setMimeData` takes ownership of the object, so it is not
    // deleted here.
    auto *image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(image);
    app->imports().paste_new();
    EXPECT_EQ(last_dialog().title, "Google Maps");
    EXPECT_EQ(app->session().rows().size(), 2u);
    EXPECT_TRUE(values(0).join("").isEmpty());
}

TEST_F(Import, PasteAsNewRowNamesItByPosition)
{
    // Decimal commas in the seconds: 47 + 39/60 + 5.0/3600 = 47.651388888889. Values computed from
    // degrees, minutes and seconds appear with 12 decimals here, against 8 for the plain decimal
    // pairs.
    clip("47°39'05,0\"N 26°15'18,8\"E");
    app->imports().paste_new();
    // ASSERT, since the next lines read row 2 and must not run if it was not added.
    ASSERT_EQ(app->session().rows().size(), 3u);
    EXPECT_EQ(values(2)[0], "3");
    EXPECT_EQ(values(2)[1], "47.651388888889");
    EXPECT_EQ(values(2)[2], "26.255222222222");
    EXPECT_EQ(status(), "Punct nou din Google Maps: 47.651389, 26.255222");
}

TEST_F(Import, ExampleLinesFindNothing)
{
    // Called without `bulk()`, so the import sees the text the box holds at start-up, which must
    // not yield a point.
    app->imports().import_bulk();
    EXPECT_EQ(last_dialog().kind, "info");
    EXPECT_EQ(last_dialog().title, "Import");
    EXPECT_EQ(last_dialog().text, "Nu am găsit coordonate în text.");
    EXPECT_EQ(app->session().rows().size(), 2u);
}

TEST_F(Import, BulkLinesBecomeRowsAfterTheBlankOnes)
{
    // Both rows are blank before this import: one goes, one stays in front of the new point.
    bulk("101 46.5670 26.9147 142.3 descriere");
    ASSERT_EQ(app->session().rows().size(), 2u);
    EXPECT_TRUE(values(0).join("").isEmpty());
    EXPECT_EQ(values(1),
              QStringList({"101", "46.56700000", "26.91470000", "142.300", "descriere"}));
    EXPECT_EQ(status(), "Importat 1 punct din text.");

    // The first line has no name and gets its position, 2; P12 keeps its own. The large values
    // pass in the WGS84 direction too, as there is no range check.
    bulk("46.5670 26.9147\nP12, 564814.331; 646876.315");
    ASSERT_EQ(app->session().rows().size(), 3u); // the blank first row went this time
    EXPECT_EQ(values(0)[0], "101");
    EXPECT_EQ(values(1), QStringList({"2", "46.56700000", "26.91470000", "", ""}));
    EXPECT_EQ(values(2), QStringList({"P12", "564814.33100000", "646876.31500000", "", ""}));
}

TEST_F(Import, StereoDirectionKeepsThreeDecimals)
{
    // Set before the import, because the rows are formatted as they are created: the same kind of
    // values gets 8 decimals in the other direction.
    app->session().set_direction(Direction::st2wgs);
    bulk("101 564814.331 646876.315 142.3 descriere");
    EXPECT_EQ(values(1), QStringList({"101", "564814.331", "646876.315", "142.300", "descriere"}));
}

// A height column that is not a number is kept as written, and Convert
// says so on its row, as the command line does on its line.
TEST_F(Import, AHeightColumnThatIsNoNumberFailsItsRow)
{
    // With semicolons between the columns a comma is a decimal sign, so 46,567 is 46.567. The
    // header line makes no row. The height of P1 contains the letter O instead of a zero.
    bulk("Nume;Lat;Lon;Z\nP1;46,567;26,9147;1O2,5\nP2;46,567;26,9147;102,5");
    ASSERT_EQ(app->session().rows().size(), 3u); // after the one blank row
    EXPECT_EQ(values(1), QStringList({"P1", "46.56700000", "26.91470000", "1O2,5", ""}));
    EXPECT_EQ(values(2)[3], "102.500");
    // One bad row does not make the whole conversion fail: the call still returns true and the
    // error stands on the row itself.
    ASSERT_TRUE(app->conversion().convert_all());
    EXPECT_EQ(row(1)->result_line(), "✕ cota (Z) nu este un număr: „1O2,5”");
    EXPECT_TRUE(row(2)->result_ok());
}

TEST_F(Import, BlankRowsGoAndTypedRowsGetNames)
{
    fill(0, "", "46.1", "26.1");
    // Height and description without coordinates still count as blank, so this row goes along with
    // the empty one added next.
    fill(1, "", "", "", "12", "doar descriere");
    app->point_table().add_row(false);
    // A height of 0 is a value, not a missing one, and must come out as 0.000.
    bulk("46.5670 26.9147 0");
    ASSERT_EQ(app->session().rows().size(), 2u);
    EXPECT_EQ(values(0)[0], "1"); // a typed row without a name gets its number
    EXPECT_EQ(values(1), QStringList({"2", "46.56700000", "26.91470000", "0.000", ""}));
}

TEST_F(Import, ImportedRowsScrollToTheTopAfterwards)
{
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("P%1 46.%2 26.5\n").arg(i).arg(i);
    // Scrolled down first, so that a scrollbar value of 0 at the end shows that the import moved
    // it.
    app->point_table().table->scroll_to_bottom();
    bulk(text);
    settle(150);
    EXPECT_EQ(app->point_table().table->scrollbar->value(), 0);
    EXPECT_EQ(app->session().rows().size(), 501u);
}

TEST_F(Import, FileImportThroughTheDialog)
{
    // Three line endings in one file, CRLF, a lone CR and LF, and a byte that is not valid UTF-8.
    dialogs->file_answers.push_back(
        write_file("P1 46,5 26,9\r\nP2 46.6 27.0\rP3 \xff 46.7 27.1\n"));
    app->imports().import_file();
    const ShownDialog &shown = dialogs->shown.front();
    EXPECT_EQ(shown.kind, "open_file");
    EXPECT_EQ(shown.title, "Importă fișier coordonate");
    EXPECT_EQ(shown.text, "Text/CSV (*.txt *.csv *.coo *.dat *.asc);;Toate (*.*)");
    ASSERT_EQ(app->session().rows().size(), 4u);
    EXPECT_EQ(values(1), QStringList({"P1", "46.50000000", "26.90000000", "", ""}));
    EXPECT_EQ(values(2), QStringList({"P2", "46.60000000", "27.00000000", "", ""}));
    // The undecodable byte is replaced; a lone replacement character is no description.
    EXPECT_EQ(values(3), QStringList({"P3", "46.70000000", "27.10000000", "", ""}));
    EXPECT_EQ(status(), "Importat din: puncte.txt");
    // The box gets the decoded text: every line ending is now LF and the bad byte is U+FFFD.
    EXPECT_EQ(app->imports().box_text(), "P1 46,5 26,9\nP2 46.6 27.0\nP3 \uFFFD 46.7 27.1\n");
}

TEST_F(Import, FileWithoutPointsAndUnreadableFile)
{
    dialogs->file_answers.push_back(write_file("\xef\xbb\xbf# nimic\n", "gol.csv"));
    app->imports().import_file();
    // `back()`, because the dialog that chose the file was recorded before this one.
    EXPECT_EQ(dialogs->shown.back().text, "Nu am găsit coordonate în text.");
    EXPECT_EQ(status(), "Importat din: gol.csv");
    EXPECT_EQ(app->imports().box_text(), "# nimic\n"); // without the byte-order mark

    const QString box = app->imports().box_text();
    // The folder does not exist, so opening fails. The box text saved above must survive that.
    dialogs->file_answers.push_back(dir.filePath("lipsa/nu-exista.txt"));
    app->imports().import_file();
    EXPECT_EQ(last_dialog().kind, "error");
    EXPECT_EQ(last_dialog().title, "Eroare fișier");
    EXPECT_FALSE(last_dialog().text.isEmpty());
    EXPECT_EQ(app->imports().box_text(), box);

    dialogs->shown.clear();
    // No answer is queued, which stands for a cancelled dialog. The one recorded entry is the file
    // dialog itself, so no error followed it.
    app->imports().import_file(); // cancelled
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(app->session().rows().size(), 2u);
}

TEST_F(Import, BinaryFileNeitherCrashesNorLosesRows)
{
    fill(0, "P0", "46.1", "26.1");
    QByteArray junk;
    // 7919 is odd, so the pattern runs through all 256 byte values before it repeats, NUL and line
    // breaks included. The largest product, 199999 * 7919, still fits an int.
    for (int i = 0; i < 200000; ++i)
        junk.append(char((i * 7919) % 256));
    dialogs->file_answers.push_back(write_file(junk, "date.bin"));
    app->imports().import_file();
    EXPECT_EQ(values(0)[0], "P0");
    // The junk lines are told, not hidden.
    EXPECT_TRUE(status().startsWith("Importat din: date.bin; ")) << status().toStdString();
    EXPECT_TRUE(status().contains(" linii sărite (liniile ")) << status().toStdString();
}

// The box would lay such a line out for minutes: the file is refused at once,
// and box and table stay as they were.
TEST_F(Import, FiftyMegabyteSingleLineNeitherCrashesNorLosesRows)
{
    fill(0, "P0", "46.1", "26.1");
    // The long line is the third, after a comment line that counts too. "P2 46.6 26.8 " adds 13
    // characters to the 50 MiB, hence the + 13 below. The file stays under the 64 MiB limit, so it
    // is the line length that refuses it.
    QByteArray line = "P1 46.5 26.9\n# x\r\nP2 46.6 26.8 ";
    line += QByteArray(50 * 1024 * 1024, 'x');
    const QString path = write_file(line, "mare.txt");
    const QString box = app->imports().box_text();
    const QString before = status();
    dialogs->file_answers.push_back(path);
    app->imports().import_file();
    EXPECT_EQ(values(0)[0], "P0");
    // P1 on the first line is valid but must not be imported either: the file is refused whole.
    EXPECT_EQ(app->session().rows().size(), 2u);
    EXPECT_EQ(last_dialog().kind, "error");
    EXPECT_EQ(last_dialog().title, "Eroare fișier");
    EXPECT_EQ(last_dialog().text,
              QStringLiteral("Rândul 3 din fișierul „%1” are %2 caractere; un rând poate avea "
                             "cel mult 10000 de caractere (o linie = un punct).")
                  .arg(path)
                  .arg(50 * 1024 * 1024 + 13));
    EXPECT_EQ(app->imports().box_text(), box);
    EXPECT_EQ(status(), before);
}

TEST_F(Import, LinesUpToTheBoxLimitAreTaken)
{
    // "P1 46.5 26.9 " has 13 characters, so the line is exactly at the limit: 13 + 9987 = 10000.
    // The CRLF must not count, or the line would be refused.
    QByteArray text = "P1 46.5 26.9 " + QByteArray(BOX_LINE_LIMIT - 13, 'x') + "\r\n";
    text += "P2 46.6 26.8\n";
    dialogs->file_answers.push_back(write_file(text));
    app->imports().import_file();
    EXPECT_EQ(status(), "Importat din: puncte.txt");
    ASSERT_EQ(app->session().rows().size(), 3u);
    EXPECT_EQ(values(1)[0], "P1");
    EXPECT_EQ(values(2)[0], "P2");
}

TEST_F(Import, PastingALineTooLongForTheBoxIsRefused)
{
    app->imports().bulk_text()->setPlainText("P1 46.5 26.9");
    // `setPlainText` leaves the cursor at the start; without this move the paste would land in
    // front of P1.
    app->imports().bulk_text()->moveCursor(QTextCursor::End);
    // The leading line break makes an empty first line in the pasted text, so the long one is
    // number 3.
    clip("\nP2 46.6 26.8\n" + QString(BOX_LINE_LIMIT + 1, u'7'));
    app->imports().bulk_text()->paste();
    EXPECT_EQ(last_dialog().kind, "warning");
    EXPECT_EQ(last_dialog().title, "Import");
    EXPECT_EQ(last_dialog().text,
              "Rândul 3 din textul lipit are 10001 caractere; un rând poate avea cel mult "
              "10000 de caractere (o linie = un punct). Nu l-am pus în casetă.");
    // The valid P2 line of the same paste stays out as well.
    EXPECT_EQ(app->imports().box_text(), "P1 46.5 26.9");

    dialogs->shown.clear();
    clip("\nP2 46.6 26.8");
    app->imports().bulk_text()->paste();
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(app->imports().box_text(), "P1 46.5 26.9\nP2 46.6 26.8");
}

// A paste that would leave the box with more lines than it takes is refused
// whole, with the lines it would have had; a smaller one replacing them is
// taken. The selection it replaces counts as gone.
TEST_F(Import, PastingMoreLinesThanTheBoxTakesIsRefused)
{
    app->imports().bulk_text()->setPlainText("P1 46.5 26.9");
    app->imports().bulk_text()->moveCursor(QTextCursor::End);
    // Each repeat opens a new line below P1: 1 + 300000 = 300001, one too many.
    const QString many = QStringLiteral("\n1 2").repeated(TABLE_ROW_LIMIT);
    clip(many);
    app->imports().bulk_text()->paste();
    EXPECT_EQ(last_dialog().kind, "warning");
    EXPECT_EQ(last_dialog().text,
              "Caseta ar avea 300001 linii; caseta și tabelul țin cel mult 300000 de linii (o "
              "linie = un punct). Împarte punctele în mai multe fișiere sau convertește-le cu "
              "velamira-cli convert, care nu are această limită. Nu l-am pus în casetă.");
    EXPECT_EQ(app->imports().box_text(), "P1 46.5 26.9");

    dialogs->shown.clear();
    app->imports().bulk_text()->selectAll();
    // Without the leading line break the text has exactly 300000 lines, and it replaces the
    // selected P1 line.
    clip(many.sliced(1));
    app->imports().bulk_text()->paste();
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(app->imports().bulk_text()->document()->blockCount(), TABLE_ROW_LIMIT);
}

// A file with more lines than the box takes is refused before it reaches the
// box, and the table keeps what it had.
TEST_F(Import, FileWithTooManyLinesIsRefused)
{
    // Every line ends in a line break, and the last break does not open another line: the count is
    // 300001, not 300002.
    const QString path = write_file(QByteArray("1 2\n").repeated(TABLE_ROW_LIMIT + 1));
    const QString box = app->imports().box_text();
    dialogs->file_answers.push_back(path);
    app->imports().import_file();
    EXPECT_EQ(last_dialog().kind, "error");
    EXPECT_TRUE(last_dialog().text.startsWith(
        QStringLiteral("Fișierul „%1” are 300001 linii; caseta și tabelul țin").arg(path)))
        << last_dialog().text.toStdString();
    EXPECT_EQ(app->imports().box_text(), box);
    EXPECT_EQ(app->session().rows().size(), 2u);
}

// Not QString::fromUtf16, which drops a leading byte-order mark.
static QString u16(std::u16string_view s)
{
    // Copies the 16-bit units as they are, so unpaired surrogates also reach the code under test.
    return QString(reinterpret_cast<const QChar *>(s.data()), s.size());
}

// Writes each unit as two bytes without a mark; callers put one in front where they want it. For ă
// (U+0103) the bytes are 01 03 in big-endian order and 03 01 in little-endian.
static QByteArray utf16(std::u16string_view s, bool big_endian)
{
    QByteArray bytes;
    for (const char16_t c : s) {
        bytes += char(big_endian ? c >> 8 : c & 0xff);
        bytes += char(big_endian ? c & 0xff : c >> 8);
    }
    return bytes;
}

TEST_F(Import, ClipboardAndBoxTextWithStraySurrogatesAndMarks)
{
    // A low surrogate with no high one before it must not be taken for part of the point or its
    // name.
    clip(u16(u"\xDC00 46.5575817, 26.9807908"));
    app->imports().paste_new();
    ASSERT_EQ(app->session().rows().size(), 3u);
    EXPECT_EQ(values(2), QStringList({"3", "46.55758170", "26.98079080", "", ""}));

    clip(u16(u"\uFEFF47°39'05,0\"N\xD800 26°15'18,8\"E"));
    app->imports().paste_into(*row(0));
    EXPECT_EQ(values(0), QStringList({"1", "47.651388888889", "26.255222222222", "", ""}));

    // The mark stands at the start of a later line too. It must not hide the # of the first line,
    // or the example point there would be imported.
    bulk(u16(u"\uFEFF# ex WGS84: 101 46.5670 26.9147 142.3 descriere\n"
             u"\uFEFFP1 46.5 26.9\n"
             u"\xDC00 46°33′27.3″N 26°58′50.8″E"));
    ASSERT_EQ(app->session().rows().size(), 4u); // the blank second row went
    EXPECT_EQ(values(2), QStringList({"P1", "46.50000000", "26.90000000", "", ""}));
    EXPECT_EQ(values(3), QStringList({"4", "46.557583333333", "26.980777777778", "", ""}));
}

TEST_F(Import, Utf16FilesWithAndWithoutMark)
{
    const std::u16string_view text = u"P1 46,5 26,9\r\nP2 47 27 casă\r\n";
    // The last two have no mark, so the byte order has to be found from the content.
    const QByteArray files[] = {"\xFF\xFE" + utf16(text, false), "\xFE\xFF" + utf16(text, true),
                                utf16(text, false), utf16(text, true)};
    for (const QByteArray &bytes : files) {
        dialogs->file_answers.push_back(write_file(bytes));
        app->imports().import_file();
        EXPECT_EQ(app->imports().box_text(), "P1 46,5 26,9\nP2 47 27 casă\n");
        ASSERT_GE(app->session().rows().size(), 2u);
        // Rows pile up from file to file, so the two newest are looked up from the end.
        const size_t n = app->session().rows().size();
        EXPECT_EQ(values(n - 2), QStringList({"P1", "46.50000000", "26.90000000", "", ""}));
        EXPECT_EQ(values(n - 1), QStringList({"P2", "47.00000000", "27.00000000", "", "casă"}));
    }
}

TEST_F(Import, Utf32FilesWithTheirMark)
{
    // U+1F600 lies beyond 16 bits and becomes a surrogate pair in a QString; it must survive as
    // part of the description.
    const std::u32string_view text = U"P1 46,5 26,9\r\nP2 47 27 casă \U0001F600\r\n";
    for (const bool big_endian : {false, true}) {
        // The length is given because a NUL would end the literal early: the little-endian mark
        // would shrink to FF FE, which is the UTF-16 mark.
        QByteArray bytes =
            big_endian ? QByteArray("\0\0\xFE\xFF", 4) : QByteArray("\xFF\xFE\0\0", 4);
        for (const char32_t c : text) {
            // For U+1F600 this gives 00 01 F6 00 in big-endian order and 00 F6 01 00 in
            // little-endian.
            for (int k = 0; k < 4; ++k)
                bytes += char(c >> (big_endian ? 24 - 8 * k : 8 * k));
        }
        dialogs->file_answers.push_back(write_file(bytes));
        app->imports().import_file();
        EXPECT_EQ(app->imports().box_text(), "P1 46,5 26,9\nP2 47 27 casă \U0001F600\n");
        const size_t n = app->session().rows().size();
        ASSERT_GE(n, 2u);
        EXPECT_EQ(values(n - 2), QStringList({"P1", "46.50000000", "26.90000000", "", ""}));
        EXPECT_EQ(values(n - 1),
                  QStringList({"P2", "47.00000000", "27.00000000", "", "casă \U0001F600"}));
    }
}

TEST_F(Import, FileTooLargeForTheBoxIsRefused)
{
    const QString path = write_file("P1 46.5 26.9\n", "mare.txt");
    // Growing the file pads it with zero bytes, so there is no need to build such a large array in
    // memory. The valid first line must still give no row.
    ASSERT_TRUE(QFile::resize(path, IMPORT_FILE_LIMIT + 1));
    const QString box = app->imports().box_text();
    dialogs->file_answers.push_back(path);
    app->imports().import_file();
    EXPECT_EQ(last_dialog().kind, "error");
    EXPECT_EQ(last_dialog().title, "Eroare fișier");
    EXPECT_EQ(
        last_dialog().text,
        QStringLiteral("Fișierul „%1” este prea mare: se pot citi cel mult 64 MiB.").arg(path));
    EXPECT_EQ(app->imports().box_text(), box);
    EXPECT_EQ(app->session().rows().size(), 2u);
}

namespace {

// Clipboard data from another program: each read of its text is a round trip
// to that program, during which the clipboard may let go of this object.
class ServedOnce : public QMimeData {
public:
    explicit ServedOnce(const QString &text) : text_(text) {}
    // Mutable, because the overridden `retrieveData` is const and has to count.
    mutable int reads = 0;
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    QVariant retrieveData(const QString &mime, QMetaType) const override
    {
        if (mime != u"text/plain")
            return {};
        ++reads;
        // Code that looks at the text first and fetches it again to insert it would get an empty
        // string the second time.
        return reads == 1 ? text_ : QString(); // the owner serves it once
    }

private:
    QString text_;
};

} // namespace

TEST_F(Import, PasteReadsTheClipboardOnce)
{
    QString lines;
    for (int i = 1; i <= 20; ++i)
        lines += QStringLiteral("P%1 46.%2 26.9\n").arg(i).arg(i, 2, 10, QChar(u'0'));
    QPlainTextEdit *box = app->imports().bulk_text();
    // The paste then replaces the start-up text, so the box can be compared with `lines` as a
    // whole.
    box->selectAll();
    auto *data = new ServedOnce(lines);
    // The clipboard owns `data` from here on. The counter is read below before anything else is
    // put on the clipboard, which could delete the object.
    QGuiApplication::clipboard()->setMimeData(data);
    box->paste();
    EXPECT_EQ(data->reads, 1);
    EXPECT_EQ(box->toPlainText(), lines);
}

// Lines that hold no point are counted and named by number in the status.
TEST_F(Import, SkippedLinesAreToldInTheStatus)
{
    bulk("P1 46.5 26.9\n12/05/2024 14:30\n# nota\nNume;Lat;Lon\nP2;46,6;26,8\n46.55.75 26.98.07\n");
    ASSERT_EQ(app->session().rows().size(), 3u);
    EXPECT_EQ(values(2)[0], "P2");
    EXPECT_EQ(status(), "Importat 2 puncte din text; 2 linii sărite (liniile 2, 6).");
    // One point and one skipped line take the singular wording, and line numbers start again with
    // the new text.
    bulk("P3 46.5 26.9\nnimic");
    EXPECT_EQ(status(), "Importat 1 punct din text; 1 linie sărită (linia 2).");
}
