// Discovered points into a session's rows: blank rows before them go, the
// texts follow the direction and rows without a name get their number.
#include "points/add_points.h"
#include "points/table_rows.h"
#include "recognition/import_into_session.h"
#include "recognition/import_text.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velamira {
namespace {

// A row as name|A|B|Z|description; the session's rows in order.
QStringList rows_of(const Session &session)
{
    QStringList out;
    for (const auto &row : session.rows()) {
        const auto v = row->get_values();
        // Empty fields keep their separators, so a blank row reads as four bars.
        out << QStringList{v[0], v[1], v[2], v[3], v[4]}.join(u'|');
    }
    return out;
}

// The reverse of rows_of, for setting up a session. A text with fewer than five parts is allowed:
// value() gives an empty string for a missing one, so "P1|46.5|26.9" leaves height and description
// empty.
void add_rows(Session &session, const QStringList &rows)
{
    for (const QString &text : rows) {
        const QStringList v = text.split(u'|');
        PointRow *row = session.add_row();
        for (int f = 0; f < 5; ++f)
            row->var(Field(f)).set(v.value(f));
    }
}

// One import: the rows before it, the direction and text, and the rows expected after it, both
// written as rows_of writes them.
struct ImportCase {
    const char *what;
    QStringList before;
    Direction direction;
    QString text;
    // Counts the points taken in, not the growth of the table: in the first case two rows become
    // two rows, yet one point was added.
    std::size_t added;
    QStringList after;
};

TEST(ImportTextIntoSession, BlankRowsGoFirstAndUnnamedRowsGetTheirNumber)
{
    // A row without a name takes its one-based position, or the next number no other row has. With
    // "4" already on the first row, the second becomes 2 and the third 3; the fourth finds 4 taken
    // and becomes 5. A name like "03" does not block 3, since the texts differ.
    const ImportCase cases[] = {
        {"every row blank: the last one stays on top",
         {"||||", "||||"},
         Direction::wgs2st,
         "101 46.5670 26.9147 142.3 descriere",
         1,
         {"||||", "101|46.56700000|26.91470000|142.300|descriere"}},
        {"a height or a description alone is blank",
         {"|46.1|26.1||", "|||12|doar descriere", "||||"},
         Direction::wgs2st,
         "46.5670 26.9147 0",
         1,
         {"1|46.1|26.1||", "2|46.56700000|26.91470000|0.000|"}},
        {"a filled row keeps its place and its name",
         {"P0|46.1|26.1||", "||||"},
         Direction::wgs2st,
         "46.5670 26.9147\nP12, 564814.331; 646876.315",
         2,
         {"P0|46.1|26.1||", "2|46.56700000|26.91470000||",
          "P12|564814.33100000|646876.31500000||"}},
        {"Stereo70 texts keep three decimals",
         {"||||"},
         Direction::st2wgs,
         "101 564814.331 646876.315 142.3 descriere",
         1,
         {"||||", "101|564814.331|646876.315|142.300|descriere"}},
        {"nothing found: no row goes, none is named",
         {"|46.1|26.1||", "||||"},
         Direction::wgs2st,
         "# ex WGS84:  101 46.5670 26.9147 142.3 descriere\n46.5",
         0,
         {"|46.1|26.1||", "||||"}},
        {"a number another row has is not given again: the next free one is",
         {"4|46.1|26.1||", "|46.2|26.2||"},
         Direction::wgs2st,
         "46.3 26.3\n46.5 26.5",
         2,
         {"4|46.1|26.1||", "2|46.2|26.2||", "3|46.30000000|26.30000000||",
          "5|46.50000000|26.50000000||"}},
        {"only names written as the rule writes numbers are in the way",
         {"03|46.1|26.1||", "|46.2|26.2||"},
         Direction::wgs2st,
         "46.4 26.4",
         1,
         {"03|46.1|26.1||", "2|46.2|26.2||", "3|46.40000000|26.40000000||"}},
        {"a byte-order mark entered with the text is dropped",
         {"||||"},
         Direction::wgs2st,
         QString(QChar(0xFEFF)) + "P1 46.5 26.9",
         1,
         {"||||", "P1|46.50000000|26.90000000||"}},
    };
    for (const ImportCase &c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        add_rows(session, c.before);
        // Set before the import because the direction decides how the coordinates are written:
        // eight decimals for wgs2st, three for st2wgs.
        session.set_direction(c.direction);
        EXPECT_EQ(import_text_into_session(session, c.text).added, c.added);
        EXPECT_EQ(rows_of(session), c.after) << rows_of(session).join(" ; ").toStdString();
        // Blank rows may have been removed from the front, so each remaining row's stored index
        // must match its new position.
        for (std::size_t i = 0; i < session.rows().size(); ++i)
            EXPECT_EQ(session.rows()[i]->index, int(i));
    }
}

TEST(ImportTextIntoSession, EachImportAppendsAgain)
{
    Session session;
    add_rows(session, {"||||"});
    const QString text = "P1 46.5 26.9";
    // The blank row is the only one, so it stays on top of the first point. At the second import a
    // filled row exists and the blank one goes, which leaves two rows.
    EXPECT_EQ(import_text_into_session(session, text).added, 1u);
    EXPECT_EQ(import_text_into_session(session, text).added, 1u);
    // Both rows keep the name P1: names that come with the text are not made unique, unlike the
    // numbers given to unnamed rows.
    EXPECT_EQ(rows_of(session),
              QStringList({"P1|46.50000000|26.90000000||", "P1|46.50000000|26.90000000||"}));
}

// The paste commands go through the same way in: a location pasted into a
// row fills A and B and names the row only when it has no name; a new one is
// appended without the blank rows going.
TEST(AddPoints, PastedLocationsIntoARowAndAsANewRow)
{
    Session session;
    add_rows(session, {"||||", "3|||7|zid", "P3|||9|"});
    IncomingPoints pasted;
    pasted.system = SystemId::wgs84;
    // The point holds longitude before latitude, while the row takes latitude in A and longitude
    // in B. It has no name, height or description, so the target rows keep their own.
    pasted.points.push_back({{}, {26.9807908, 46.5575817, std::nullopt}, {}});
    session.set_direction(Direction::st2wgs); // A and B hold the location whatever the direction
    EXPECT_EQ(add_points(session, pasted, Placement::into_row, 1).first_row, 1);
    EXPECT_EQ(add_points(session, pasted, Placement::into_row, 2).first_row, 2);
    // The new row lands at index 3, the fourth place, and gets the name 4. The blank row at index
    // 0 stays, unlike in a text import.
    const AddSummary added = add_points(session, pasted, Placement::append);
    EXPECT_EQ(added.added, 1u);
    EXPECT_EQ(added.first_row, 3);
    EXPECT_EQ(rows_of(session),
              QStringList({"||||", "3|46.55758170|26.98079080|7|zid",
                           "P3|46.55758170|26.98079080|9|", "4|46.55758170|26.98079080||"}));
    // A row taken by its number: the new row gets the next free one.
    session.rows()[1]->var_name.set("5");
    // This would be the fifth row, but 5 was just given to another one, so it becomes 6.
    add_points(session, pasted, Placement::append);
    EXPECT_EQ(session.rows()[4]->var_name.get(), "6");
    // Index 9 lies past the five rows: nothing is added and no row is created for it.
    EXPECT_EQ(add_points(session, pasted, Placement::into_row, 9).added, 0u);
}

TEST(ReadBoxFile, RefusesWhatTheBoxCannotTake)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("puncte.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The second line is exactly as long as the limit, which is still accepted. The CR LF after
    // the first line comes back as a single line feed.
    f.write("P1 46.5 26.9\r\n" + QByteArray(BOX_LINE_LIMIT, 'x') + "\n");
    f.close();
    QString error;
    EXPECT_EQ(read_box_file(path, &error), "P1 46.5 26.9\n" + QString(BOX_LINE_LIMIT, u'x') + "\n");

    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(BOX_LINE_LIMIT + 1, 'y'));
    f.close();
    EXPECT_FALSE(read_box_file(path, &error));
    EXPECT_EQ(error, QStringLiteral("Rândul 3 din fișierul „%1” are 10001 caractere; un rând "
                                    "poate avea cel mult 10000 de caractere (o linie = un "
                                    "punct).")
                         .arg(path));

    // Emptied so that the message checked below can come only from reading the file that does not
    // exist.
    error.clear();
    EXPECT_FALSE(read_box_file(dir.filePath("lipsa.txt"), &error));
    EXPECT_FALSE(error.isEmpty());

    // As many lines as the box takes, then one more.
    const QByteArray full = QByteArray("1 2\n").repeated(TABLE_ROW_LIMIT);
    // With or without the final line feed the text has the same number of lines, exactly the
    // limit, so both are accepted.
    for (const QByteArray &text : {full, full.chopped(1)}) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        EXPECT_TRUE(read_box_file(path, &error));
    }
    // The loop left the file without its final line feed. The appended one ends the last allowed
    // line, and "1 2" becomes one line too many.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\n1 2");
    f.close();
    EXPECT_FALSE(read_box_file(path, &error));
    EXPECT_EQ(error, QStringLiteral("Fișierul „%1” are 300001 linii; caseta și tabelul țin cel "
                                    "mult 300000 de linii (o linie = un punct). Împarte "
                                    "punctele în mai multe fișiere sau convertește-le cu "
                                    "velamira-cli convert, care nu are această limită.")
                         .arg(path));
}

TEST(BoxLineCount, EveryLineEndCountsAndALastLineWithoutOne)
{
    // CR LF counts as one end, and CR alone or a paragraph separator as one too; a line separator
    // and a vertical tab do not end a line. Empty text has no lines, while "a" and "a\n" both have
    // one.
    const std::pair<QString, qsizetype> cases[] = {
        {"", 0},           {"a", 1},    {"a\n", 1},          {"a\nb", 2},         {"\n\n", 2},
        {"a\r\nb\r\n", 2}, {"a\rb", 2}, {u"a\u2029b"_qs, 2}, {u"a\u2028b"_qs, 1}, {"a\vb", 1},
    };
    for (const auto &[text, lines] : cases)
        EXPECT_EQ(box_line_count(text), lines) << text.toStdString();
}

// An import that would leave more rows with points in the table than it
// holds adds nothing and says how many there would have been.
TEST(ImportTextIntoSession, TooManyRowsAddNothing)
{
    Session session;
    add_rows(session, {"P1|46.5|26.9", "||", "P2|46.6|26.8"});
    const QString text = "46.1 26.1\n46.2 26.2\n46.3 26.3\n";
    // Two filled rows and three points make 5, over the limit of 4; the blank row is not counted.
    // The summary reports that whole total, not the excess of 1.
    AddSummary summary = import_text_into_session(session, text, 4);
    EXPECT_EQ(summary.rows_refused, 5u);
    EXPECT_EQ(summary.added, 0u);
    EXPECT_EQ(session.rows().size(), 3u) << "the blank row too stays";

    // A total equal to the limit is allowed. The blank row goes and three are added: 3 - 1 + 3 = 5
    // rows.
    summary = import_text_into_session(session, text, 5);
    EXPECT_EQ(summary.rows_refused, 0u);
    EXPECT_EQ(summary.added, 3u);
    EXPECT_EQ(session.rows().size(), 5u) << "the blank row went";
}

} // namespace
} // namespace velamira
