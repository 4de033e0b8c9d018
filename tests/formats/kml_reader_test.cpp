// Reading KML and KMZ: coordinates texts, the placemark walk, the KMZ entry
// choice and hostile files.
#include "formats/kml_reader.h"
#include "zip_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

// The shortest text that reads back as the same double: 26.1 stays "26.1", while
// 26.12345678901234567 shows as 26.123456789012344, the value really stored.
QString number(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Turning a reading into one line of text lets each table row state its whole result as a string.
// An empty list gives an empty string.
QString describe(const std::vector<KmlPosition> &ps)
{
    QStringList parts;
    for (const KmlPosition &p : ps)
        parts << QStringLiteral("%1,%2,%3").arg(number(p.lon), number(p.lat), number(p.z));
    return parts.join(' ');
}

// "pt NAME lon,lat,z | ln NAME positions | pg NAME positions", in list order.
QString describe(const KmlFeatures &f)
{
    // Points, lines and polygons are kept in separate lists, so the order between kinds is lost: a
    // document with point A, line L, point B reads "pt A | pt B | ln L".
    QStringList parts;
    for (const KmlPoint &p : f.points)
        parts << "pt " + p.name + " " + describe({p.position});
    for (const KmlPath &l : f.lines)
        parts << "ln " + l.name + " " + describe(l.positions);
    for (const KmlPath &g : f.polygons)
        parts << "pg " + g.name + " " + describe(g.positions);
    return parts.join(" | ");
}

// A valid document without features gives an empty string, so a refusal needs the "error: " prefix
// to be told apart from it.
QString read_text(const QByteArray &kml)
{
    QString error;
    const std::optional<KmlFeatures> f = parse_kml_document(kml, &error);
    return f ? describe(*f) : "error: " + error;
}

QByteArray kml(const char *body,
               const char *root = "<kml xmlns=\"http://www.opengis.net/kml/2.2\">")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + root + "<Document>" + body +
           "</Document></kml>";
}

} // namespace

TEST(KmlCoords, Tokens)
{
    // White space separates positions, the Unicode spaces U+00A0 and U+2003 included, and commas
    // separate numbers. A missing third number is 0, but one that is present and malformed or
    // empty drops its position alone: "1,2,x 3,4" leaves 3,4,0. What follows the third number is
    // not looked at. Overflow, as in 1e999, drops the position, while underflow counts as 0.
    // Infinities, hexadecimal forms and digits outside ASCII are not numbers here.
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"26.1,46.2", "26.1,46.2,0"},
        {"26.1,46.2,100", "26.1,46.2,100"},
        {"26.1,46.2,100,5", "26.1,46.2,100"},
        {"26.1,46.2,100,x,", "26.1,46.2,100"},
        {"26.1;46.2", ""},
        {"26.1, 46.2", ""},
        {"26.1", ""},
        {"", ""},
        {"\n  1,2,3\t4,5\r\n6,7 ", "1,2,3 4,5,0 6,7,0"},
        {"1,2,x 3,4", "3,4,0"},
        {"1,2, 3,4", "3,4,0"},
        {"+1.5e1,-.5,2.", "15,-0.5,2"},
        {"1E2,1e-2", "100,0.01,0"},
        {"inf,2 nan,1 1,infinity", ""},
        {"1e999,2", ""},
        {"1e-999,-1e-400", "0,0,0"},
        {"1_0,2 0x1,2 1..2,3 ,1,2 1,,2", ""},
        {"1,2\xC2\xA0"
         "3,4\xE2\x80\x83"
         "5,6",
         "1,2,0 3,4,0 5,6,0"},
        {"\xD9\xA3,2", ""},
        {"26.12345678901234567,46", "26.123456789012344,46,0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(kml_coords(std::string_view(c.text))), QString::fromUtf8(c.expected))
            << c.text;
}

// Coordinates go to the innermost outer boundary open around them, and that settles the boundaries
// outside it too. In case S the text 1,2 settles both nested boundaries, so 3,4 is dropped, and
// only the next boundary takes 5,6. In case W the inner boundaries close with nothing, so the
// outer one is still waiting when 3,4 comes.
TEST(KmlRead, PlacemarkWalk)
{
    // The first coordinates element decides, even when it holds no valid position: after "bad" a
    // second one is not tried, and the geometry is left out. A point wants that element as a
    // direct child, while an outer boundary accepts it at any depth. The name, too, must be a
    // direct child of the placemark, and a missing one reads as empty, which leaves two spaces
    // after "pt".
    const struct {
        const char *what;
        QByteArray text;
        const char *expected;
    } cases[] = {
        {"point, line and polygon in document order",
         kml("<Placemark><name>A</name><Point><coordinates>26.1,46.2,5</coordinates></Point></"
             "Placemark>"
             "<Folder><Placemark><name>L</name><LineString><coordinates>1,2 "
             "3,4</coordinates></LineString></Placemark></Folder>"
             "<Placemark><name>B</name><Point><coordinates>27,47</coordinates></Point></"
             "Placemark>"),
         "pt A 26.1,46.2,5 | pt B 27,47,0 | ln L 1,2,0 3,4,0"},
        {"no namespace at all",
         kml("<Placemark><name>A</name><Point><coordinates>26.1,46.2</coordinates></Point></"
             "Placemark>",
             "<kml>"),
         "pt A 26.1,46.2,0"},
        {"default namespace in apostrophes stays: nothing matches",
         kml("<Placemark><name>A</name><Point><coordinates>26.1,46.2</coordinates></Point></"
             "Placemark>",
             "<kml xmlns='http://www.opengis.net/kml/2.2'>"),
         ""},
        {"xmlns=\"\" inside the apostrophe namespace takes it out again",
         kml("<Placemark xmlns=\"\"><Point><coordinates>1,2</coordinates></Point></Placemark>",
             "<kml xmlns='http://www.opengis.net/kml/2.2'>"),
         "pt  1,2,0"},
        {"prefixed elements",
         "<kml:kml xmlns:kml=\"http://www.opengis.net/kml/2.2\" "
         "xmlns:gx=\"http://www.google.com/kml/ext/2.2\">"
         "<kml:Placemark><kml:name>K</kml:name><gx:Track><kml:coordinates>9,9</kml:coordinates></"
         "gx:Track>"
         "<kml:Point><kml:coordinates>1,2</kml:coordinates></kml:Point></kml:Placemark></kml:kml>",
         "pt K 1,2,0"},
        {"name trimmed, missing, empty",
         kml("<Placemark><name> \n "
             "P1\t</name><Point><coordinates>1,2</coordinates></Point></Placemark>"
             "<Placemark><Point><coordinates>3,4</coordinates></Point></Placemark>"
             "<Placemark><name></name><Point><coordinates>5,6</coordinates></Point></Placemark>"),
         "pt P1 1,2,0 | pt  3,4,0 | pt  5,6,0"},
        {"only the first direct name counts; a nested one does not",
         kml("<Placemark><ExtendedData><name>X</name></ExtendedData><name>Y</name><name>Z</name>"
             "<Point><coordinates>1,2</coordinates></Point></Placemark>"),
         "pt Y 1,2,0"},
        {"escapes, character references and CDATA in the name",
         kml("<Placemark><name>A&amp;B &#x219;<![CDATA[ "
             "<1>]]></name><Point><coordinates>1,2</coordinates></Point></Placemark>"),
         "pt A&B ș <1> 1,2,0"},
        {"a point with two positions gives the first",
         kml("<Placemark><name>A</name><Point><coordinates>1,2 "
             "3,4</coordinates></Point></Placemark>"),
         "pt A 1,2,0"},
        {"a point's coordinates must be a direct child, and the first one",
         kml("<Placemark><name>A</name><Point><x><coordinates>1,2</coordinates></x></Point>"
             "<Point><coordinates>bad</coordinates><coordinates>3,4</coordinates></Point></"
             "Placemark>"),
         ""},
        {"multi-geometry: every geometry with the placemark's name",
         kml("<Placemark><name>M</name><MultiGeometry><Point><coordinates>1,2</coordinates></Point>"
             "<Point><coordinates>3,4</coordinates></Point><LineString><coordinates>5,6</"
             "coordinates></LineString>"
             "</MultiGeometry></Placemark>"),
         "pt M 1,2,0 | pt M 3,4,0 | ln M 5,6,0"},
        {"polygon: outer ring only, repeated vertex kept",
         kml("<Placemark><name>G</name><Polygon><outerBoundaryIs><LinearRing><coordinates>"
             "0,0 1,0 1,1 0,1 0,0</coordinates></LinearRing></outerBoundaryIs>"
             "<innerBoundaryIs><LinearRing><coordinates>0.2,0.2 0.3,0.2 "
             "0.2,0.2</coordinates></LinearRing>"
             "</innerBoundaryIs></Polygon></Placemark>"),
         "pg G 0,0,0 1,0,0 1,1,0 0,1,0 0,0,0"},
        {"the first coordinates below the boundary, even when empty of positions",
         kml("<Placemark><Polygon><outerBoundaryIs><a><coordinates>x</coordinates></a>"
             "<coordinates>1,2</coordinates></outerBoundaryIs></Polygon></Placemark>"),
         ""},
        {"nested outer boundaries: the ring once, for the innermost",
         kml("<Placemark><name>N</name><Polygon><outerBoundaryIs><outerBoundaryIs>"
             "<outerBoundaryIs><LinearRing><coordinates>0,0 1,1 0,0</coordinates></LinearRing>"
             "</outerBoundaryIs></outerBoundaryIs></outerBoundaryIs></Polygon></Placemark>"),
         "pg N 0,0,0 1,1,0 0,0,0"},
        {"the innermost boundary is a nested placemark's",
         kml("<Placemark><name>O</name><Polygon><outerBoundaryIs><Placemark><name>I</name>"
             "<Polygon><outerBoundaryIs><coordinates>1,2</coordinates></outerBoundaryIs>"
             "</Polygon></Placemark></outerBoundaryIs></Polygon></Placemark>"),
         "pg I 1,2,0"},
        {"a ring settles the boundaries around it: later coordinates are not theirs",
         kml("<Placemark><name>S</name><Polygon><outerBoundaryIs><outerBoundaryIs>"
             "<coordinates>1,2</coordinates></outerBoundaryIs><coordinates>3,4</coordinates>"
             "</outerBoundaryIs><outerBoundaryIs><coordinates>5,6</coordinates>"
             "</outerBoundaryIs></Polygon></Placemark>"),
         "pg S 1,2,0 | pg S 5,6,0"},
        {"a boundary closed without coordinates leaves the one around it waiting",
         kml("<Placemark><name>W</name><Polygon><outerBoundaryIs><outerBoundaryIs/>"
             "<outerBoundaryIs><a/></outerBoundaryIs><coordinates>3,4</coordinates>"
             "</outerBoundaryIs></Polygon></Placemark>"),
         "pg W 3,4,0"},
        {"outer boundary outside a polygon, geometry outside a placemark",
         kml("<Placemark><outerBoundaryIs><coordinates>1,2</coordinates></outerBoundaryIs></"
             "Placemark>"
             "<Point><coordinates>3,4</coordinates></Point>"),
         ""},
        {"a line with one position is read",
         kml("<Placemark><name>L</name><LineString><coordinates>1,2,3</coordinates></LineString></"
             "Placemark>"),
         "ln L 1,2,3"},
        {"text split by a comment and CDATA",
         kml("<Placemark><name>A<!-- x "
             "-->B</name><Point><coordinates>1,<![CDATA[2]]></coordinates></Point></Placemark>"),
         "pt AB 1,2,0"},
        {"the declared encoding plays no part, a byte-order mark is skipped",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><kml><Placemark><name>\xC8\x98"
         "an\xC8\x9B</name><Point><coordinates>1,2</coordinates></Point></Placemark></kml>",
         "pt Șanț 1,2,0"},
        {"ill-formed UTF-8 becomes U+FFFD",
         kml("<Placemark><name>a\xFF"
             "b\xE2\x82</name><Point><coordinates>1,2</coordinates></Point></Placemark>"),
         "pt a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD 1,2,0"},
        {"whitespace, comments and processing instructions around the root",
         "\n<!-- start --><?pi a?>\n<kml><Placemark><Point><coordinates>1,2</coordinates></Point>"
         "</Placemark></kml>\r\n<!-- end -->\t<?pi b?>\n\n",
         "pt  1,2,0"},
        {"a DOCTYPE without declarations is passed over",
         "<!DOCTYPE "
         "kml><kml><Placemark><Point><coordinates>1,2</coordinates></Point></Placemark></kml>",
         "pt  1,2,0"},
        {"a nested placemark's geometry is counted once, with the inner name",
         kml("<Placemark><name>O</name><Placemark><name>I</name><Point><coordinates>1,2</"
             "coordinates>"
             "</Point></Placemark></Placemark>"),
         "pt I 1,2,0"},
    };
    // The rows do not depend on each other, so a failed one is reported by its description and the
    // rest still run.
    for (const auto &c : cases)
        EXPECT_EQ(read_text(c.text), QString::fromUtf8(c.expected)) << c.what;
}

TEST(KmlRead, NamespaceAndPlainDocumentsAgree)
{
    // A point and a polygon, so that name, Point, Polygon and the boundary elements must all match
    // in each form of the root.
    const char *body =
        "<Placemark><name>A</name><Point><coordinates>1,2,3</coordinates></Point></Placemark>"
        "<Placemark><name>B</name><Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,1 0,0"
        "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>";
    const QString plain = read_text(kml(body, "<kml>"));
    // The plain reading is checked by itself first; otherwise two readings that both found nothing
    // would agree.
    EXPECT_EQ(plain, "pt A 1,2,3 | pg B 0,0,0 1,1,0 0,0,0");
    EXPECT_EQ(read_text(kml(body)), plain);
    EXPECT_EQ(read_text(kml(body, "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
                                  "xmlns:gx=\"http://www.google.com/kml/ext/2.2\">")),
              plain);
}

TEST(KmlRead, MalformedAndHostileTexts)
{
    // Each of lol1 to lol9 is ten copies of the entity before it, and lol1 repeats plain lol,
    // since i - 1 = 0 gives an empty suffix. Expanded, lol9 would be 10^9 times "lol", about 3 GB.
    // The document has to be refused for declaring entities, before any expansion.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    for (int i = 1; i < 10; ++i)
        laughs +=
            QStringLiteral("<!ENTITY lol%1 \"%2\">")
                .arg(i)
                .arg(
                    QString("&lol%1;").arg(i - 1 ? QString::number(i - 1) : QString()).repeated(10))
                .toUtf8();
    laughs += "]><kml><Placemark><name>&lol9;</name><Point><coordinates>1,2</coordinates></Point></"
              "Placemark></kml>";
    // Expanding this entity would put the content of a local file into a placemark's name; it is
    // refused with the same message as the nested entities.
    QByteArray external =
        "<!DOCTYPE kml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><kml><Placemark>"
        "<name>&x;</name><Point><coordinates>1,2</coordinates></Point></Placemark></kml>";
    // A fixed pattern and not random bytes, so a failure can be repeated. 7919 is odd, so each run
    // of 256 bytes holds every byte value once.
    QByteArray junk(4096, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919) % 256);
    // 200,000 levels in 600 kB. A reader that called itself for each level could run out of stack
    // before it noticed the missing end tags.
    QByteArray deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";

    const struct {
        const char *what;
        QByteArray text;
        const char *error_part;
    } cases[] = {
        {"unclosed element", kml("<Placemark>"), "XML invalid"},
        {"mismatched tags", "<kml><a></b></kml>", "XML invalid"},
        {"empty file", "", "XML invalid"},
        {"plain text", "26.1,46.2", "XML invalid"},
        {"billion laughs", laughs, "entități"},
        {"external entity", external, "entități"},
        {"binary junk", junk, "XML invalid"},
        {"a NUL byte inside", QByteArray("<kml><Placemark>\0</Placemark></kml>", 34),
         "caracter de control"},
        {"deeply nested and unclosed", deep, "XML invalid"},
        {"text after the root", kml("") + "junk", "XML invalid: după elementul rădăcină"},
        {"one character after the root", "<kml/>x", "XML invalid: după elementul rădăcină"},
        {"a second document after the first",
         kml("") + "\n" +
             kml("<Placemark><Point><coordinates>1,2</coordinates></Point></Placemark>"),
         "XML invalid: după elementul rădăcină mai urmează conținut (linia 4)."},
        {"stray bytes after the root", "<kml/>\n\xFF\xFE", "XML invalid: după elementul rădăcină"},
        {"CDATA after the root", "<kml/><![CDATA[x]]>", "XML invalid: după elementul rădăcină"},
        {"DOCTYPE after the root", "<kml/><!DOCTYPE kml>", "XML invalid: după elementul rădăcină"},
        {"text before the root", "junk<kml/>", "XML invalid: conținut înaintea elementului"},
        {"two DOCTYPEs", "<!DOCTYPE a><!DOCTYPE b><kml/>",
         "XML invalid: conținut înaintea elementului"},
        {"only whitespace and a comment", " \n<!-- x -->\n", "XML invalid: No document element"},
    };
    for (const auto &c : cases) {
        const QString result = read_text(c.text);
        // Two checks, since they fail for different reasons: a text wrongly accepted, and a text
        // refused for another cause than the one expected.
        EXPECT_TRUE(result.startsWith("error: ")) << c.what << ": " << result.toStdString();
        EXPECT_TRUE(result.contains(QString::fromUtf8(c.error_part)))
            << c.what << ": " << result.toStdString();
    }
}

TEST(KmlRead, DeepNestingAndLongCoordinates)
{
    // Deep, well-formed nesting is walked without recursion.
    QByteArray deep = "<kml><Placemark><name>D</name>";
    // The point ends up 100,000 levels below its placemark and must still get the placemark's
    // name. The loop of end tags has to use the same count, or the document would be malformed.
    for (int i = 0; i < 100000; ++i)
        deep += "<f>";
    deep += "<Point><coordinates>1,2</coordinates></Point>";
    for (int i = 0; i < 100000; ++i)
        deep += "</f>";
    deep += "</Placemark></kml>";
    EXPECT_EQ(read_text(deep), "pt D 1,2,0");

    // 100 MB of coordinates text: junk gives nothing, positions are all read.
    QByteArray junk = "<kml><Placemark><LineString><coordinates>";
    // Without any white space the whole text is one single malformed token. A line left without
    // positions is no feature, so the reading is empty and not an error.
    junk += QByteArray(100 << 20, 'x');
    junk += "</coordinates></LineString></Placemark></kml>";
    EXPECT_EQ(read_text(junk), "");

    QByteArray many = "<kml><Placemark><LineString><coordinates>";
    // The shifts give 3,276,800 copies. The space at the end of each keeps neighbours apart;
    // without it two positions would run together into one token.
    many += QByteArray("26.1234567,46.1234567,100.5 ").repeated(100 << 20 >> 5);
    many += "</coordinates></LineString></Placemark></kml>";
    QString error;
    const std::optional<KmlFeatures> f = parse_kml_document(many, &error);
    ASSERT_TRUE(f) << error.toStdString();
    // All positions belong to one LineString, so the text must not be split into several lines,
    // however long it is.
    ASSERT_EQ(f->lines.size(), 1u);
    EXPECT_EQ(f->lines[0].positions.size(), size_t(100 << 20 >> 5));
}

TEST(KmlRead, NestedBoundariesCostTheirRingOnce)
{
    // 5,000 nested outer boundaries around a ring of 2,000 positions: one
    // polygon of 2,000 positions, not one per boundary.
    QByteArray text = "<kml><Placemark><name>R</name><Polygon>";
    // If each boundary kept its own copy of the ring, 5,000 times 2,000 would make 10 million
    // positions out of a text of under 200 kB.
    for (int i = 0; i < 5000; ++i)
        text += "<outerBoundaryIs>";
    text += "<coordinates>" + QByteArray("26.1,46.2 ").repeated(2000) + "</coordinates>";
    for (int i = 0; i < 5000; ++i)
        text += "</outerBoundaryIs>";
    text += "</Polygon></Placemark></kml>";
    QString error;
    const std::optional<KmlFeatures> f = parse_kml_document(text, &error);
    ASSERT_TRUE(f) << error.toStdString();
    // The size is asserted before the element is used, as indexing an empty vector would be
    // undefined.
    ASSERT_EQ(f->polygons.size(), 1u);
    EXPECT_EQ(f->polygons[0].name, "R");
    EXPECT_EQ(f->polygons[0].positions.size(), 2000u);
}

TEST(KmlRead, WhatADocumentMayCost)
{
    // With 8 MiB for the text, the tree and the features: a few megabytes of
    // tiny elements, of positions, of a name or of bytes that each become
    // U+FFFD are refused; an ordinary document of the same size is read.
    KmlReadLimits limits;
    // The bound is on the memory that reading takes, not on the size of the text: the refused
    // texts below are all smaller than 8 MiB themselves.
    limits.max_document_bytes = qint64(8) << 20;
    const QByteArray refused =
        "error: Documentul KML e prea mare: citirea lui ar ocupa peste 8 MiB de memorie, cât "
        "poate folosi VelaMira.";
    QByteArray ordinary = "<kml>";
    // About 1 MB of placemarks, followed by a line of 10,000 positions, so both many small
    // features and one long one fit within the bound.
    for (int i = 0; i < 10000; ++i)
        ordinary += "<Placemark><name>P" + QByteArray::number(i) +
                    "</name><Point><coordinates>26.1234567,46.1234567</coordinates></Point>"
                    "</Placemark>\n";
    ordinary += "<Placemark><LineString><coordinates>" + QByteArray("26.1,46.2 ").repeated(10000) +
                "</coordinates></LineString></Placemark></kml>";
    // 400,001 positions in 1.6 MB of text. Kept as three doubles each they would take 9.6 MB, past
    // the 8 MiB, so a line or a ring of them is refused. A point keeps only the first, so the same
    // text passes there.
    const QByteArray many_positions = "1,2 " + QByteArray("1,2 ").repeated(400000);
    // Each row strains another part of the cost: elements, attributes, positions, long text. In
    // the last one 3 MiB of 0xFF would grow to 9 MiB, because U+FFFD takes three bytes in UTF-8.
    const struct {
        const char *what;
        QByteArray text;
        const char *expected;
    } cases[] = {
        {"empty placemarks",
         "<kml>" + QByteArray("<Placemark><Point/></Placemark>").repeated(100000) + "</kml>",
         refused},
        {"attributes", "<kml><a" + QByteArray(" b=\"\"").repeated(400000) + "/></kml>", refused},
        {"a line of many positions",
         "<kml><Placemark><LineString><coordinates>" + many_positions +
             "</coordinates></LineString></Placemark></kml>",
         refused},
        {"a ring of many positions",
         "<kml><Placemark><Polygon><outerBoundaryIs><coordinates>" + many_positions +
             "</coordinates></outerBoundaryIs></Polygon></Placemark></kml>",
         refused},
        {"a point of many positions: only the first is read",
         "<kml><Placemark><Point><coordinates>" + many_positions +
             "</coordinates></Point></Placemark></kml>",
         "pt  1,2,0"},
        {"a long name",
         "<kml><Placemark><name>" + QByteArray(3 << 20, 'n') + "</name></Placemark></kml>",
         refused},
        {"bytes that are not UTF-8",
         "<kml><Placemark><name>" + QByteArray(3 << 20, '\xFF') + "</name></Placemark></kml>",
         refused},
    };
    for (const auto &c : cases) {
        QString error;
        const std::optional<KmlFeatures> f = parse_kml_document(c.text, &error, limits);
        const QString result = f ? describe(*f) : "error: " + error;
        // The first 80 characters hold the reason and the 8 MiB. Cutting both sides keeps a list
        // that was wrongly accepted from filling the log with hundreds of thousands of positions.
        EXPECT_EQ(result.left(80), QString::fromUtf8(c.expected).left(80)) << c.what;
    }
    QString error;
    // Read with the same limits as the refused texts, which shows that the bound is not simply too
    // tight for a file of this size.
    const std::optional<KmlFeatures> f = parse_kml_document(ordinary, &error, limits);
    ASSERT_TRUE(f) << error.toStdString();
    EXPECT_EQ(f->points.size(), 10000u);
    ASSERT_EQ(f->lines.size(), 1u);
    EXPECT_EQ(f->lines[0].positions.size(), 10000u);
}

// For the tests that need a real file: path places a name in the test's own temporary folder, and
// read gives the same one-line text as read_text. Limits left out are the reader's defaults.
class KmlFiles : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QString read(const QString &file, const KmlReadLimits &limits = {})
    {
        QString error;
        const std::optional<KmlFeatures> f = _parse_kml_file(file, &error, limits);
        return f ? describe(*f) : "error: " + error;
    }
    QTemporaryDir dir;
};

namespace {

// The name tells which archive entry was read.
QByteArray point_doc(const char *name)
{
    // The pointer from constData is good only until the end of this full expression. That is
    // enough, because kml copies the text into the array it returns. The name goes in without
    // escaping, so it must not hold characters special to XML.
    return kml(QStringLiteral("<Placemark><name>%1</name><Point><coordinates>1,2</coordinates>"
                              "</Point></Placemark>")
                   .arg(QString::fromUtf8(name))
                   .toUtf8()
                   .constData());
}

} // namespace

TEST_F(KmlFiles, KmzEntryChoice)
{
    // An entry called doc.kml at the top of the archive wins wherever it stands. Otherwise the
    // first .kml entry in directory order is taken, so b/doc.kml comes before a.kml because it was
    // stored first, not by the alphabet. A folder named "kml/" does not count.
    const struct {
        const char *what;
        std::vector<ZipEntry> entries;
        const char *expected;
    } cases[] = {
        {"doc.kml wins over an earlier a.kml",
         {{"a.kml", point_doc("a")}, {"doc.kml", point_doc("doc")}},
         "pt doc 1,2,0"},
        {"a .kml in a folder, any letter case",
         {{"files/img.png", "PNG"}, {"files/Plan.KML", point_doc("plan")}},
         "pt plan 1,2,0"},
        {"the first .kml in directory order",
         {{"b/doc.kml", point_doc("b")}, {"a.kml", point_doc("a")}},
         "pt b 1,2,0"},
        {"no .kml entry",
         {{"doc.txt", point_doc("t")}, {"kml/", ""}},
         "error: KMZ fără fișier .kml înăuntru"},
        {"empty archive", {}, "error: "},
        {"a malformed document inside", {{"doc.kml", "<kml>"}}, "error: XML invalid"},
    };
    for (const auto &c : cases) {
        // Each row overwrites the same file. The capital letters in the ending show that a KMZ is
        // known by it in any letter case.
        const QString file = path("proiect.KMZ");
        ASSERT_TRUE(write_file(file, make_zip(c.entries)));
        EXPECT_TRUE(read(file).startsWith(QString::fromUtf8(c.expected)))
            << c.what << ": " << read(file).toStdString();
    }
    // Stored entries are read too.
    ASSERT_TRUE(write_file(path("stored.kmz"), make_zip({{"doc.kml", point_doc("s")}}, false)));
    EXPECT_EQ(read(path("stored.kmz")), "pt s 1,2,0");
}

// The ending decides how a file is read, so a KML named .kmz fails as an archive and a KMZ named
// .kml fails as XML. The ZIP64 rows hold false counts and offsets. The wrapping one is 2^64 - 56,
// and adding the 56 bytes of a ZIP64 end record gives exactly 0, so a check made on the sum alone
// would let it pass.
TEST_F(KmlFiles, UnreadableAndHostileFiles)
{
    const QByteArray good = make_zip({{"doc.kml", point_doc("g")}});
    const QByteArray small_doc = point_doc("x");
    // Three MiB once inflated, against the 2 MiB that the small limits allow.
    const auto [filler, filler_crc] = deflated_filler(3);
    const QByteArray deflated_doc = raw_deflate(small_doc);
    // A ZIP entry's CRC is taken over the uncompressed bytes, so this value serves both the stored
    // and the deflated entry. The wrong-CRC row flips one bit of it: the data inflates well and
    // must still be refused.
    const quint32 doc_crc = crc32_of(small_doc);
    // 3,001 entries with the document last. The small limits refuse them by their count, while the
    // default limit of 65,535 lets them through, and the search must then reach the end of the
    // directory.
    std::vector<ZipEntry> crowd;
    for (int i = 0; i < 3000; ++i)
        crowd.push_back({QStringLiteral("img/%1.png").arg(i), "x"});
    crowd.push_back({"doc.kml", point_doc("crowd")});

    // The first number bounds the size of a plain file or an inflated entry, the second the count
    // of entries. The memory bound, the third field, keeps its default.
    const KmlReadLimits small{qint64(2) << 20, 1000};
    // The folder carries a KML's name, so only trying to read it can tell that it is no file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("dosar.kml"));
    // The size an entry declares is not relied on. The filler is stopped at 2 MiB whether it
    // declares 3 MiB or 100 bytes, and a small deflated document that declares almost 4 GiB is
    // read in full. A stored entry with such a size points past the archive's data and cannot be
    // read. In the budget row the 5 MiB entry and the archive holding it are each under 16 MiB,
    // but together they come to about 10 MiB, over the 8 MiB of memory.
    const struct {
        const char *what;
        const char *name;
        QByteArray bytes; // written unless empty
        KmlReadLimits limits;
        // The beginning of the result, since a message may go on with the file's path or the
        // cause.
        const char *expected;
    } cases[] = {
        {"missing file", "lipsa.kml", {}, {}, "error: Nu pot citi fișierul"},
        {"a directory named .kml", "dosar.kml", {}, {}, "error: Nu pot citi fișierul"},
        {"truncated archive",
         "taiat.kmz",
         good.left(good.size() / 2),
         {},
         "error: Arhiva KMZ nu poate fi citită"},
        {"archive cut inside the data",
         "taiat2.kmz",
         good.left(40),
         {},
         "error: Arhiva KMZ nu poate fi citită"},
        {"binary junk as .kmz",
         "junk.kmz",
         QByteArray(5000, '\x9c'),
         {},
         "error: Arhiva KMZ nu poate fi citită"},
        {"a KML named .kmz", "text.kmz", small_doc, {}, "error: Arhiva KMZ nu poate fi citită"},
        {"a KMZ named .kml", "arhiva.kml", good, {}, "error: XML invalid"},
        {"entry inflating past the bound", "bomba.kmz",
         make_raw_zip("doc.kml", filler, 8, filler_crc, quint32(filler.size()), 3u << 20), small,
         "error: „doc.kml” din arhiva KMZ depășește 2 MiB"},
        {"entry declaring a small size", "mic.kmz",
         make_raw_zip("doc.kml", filler, 8, filler_crc, quint32(filler.size()), 100), small,
         "error: „doc.kml” din arhiva KMZ depășește 2 MiB"},
        {"deflated entry declaring 4 GiB: the real bytes count",
         "mare.kmz",
         make_raw_zip("doc.kml", deflated_doc, 8, doc_crc, quint32(deflated_doc.size()),
                      0xFFFFFFF0u),
         {},
         "pt x 1,2,0"},
        {"stored entry declaring 4 GiB",
         "mare2.kmz",
         make_raw_zip("doc.kml", small_doc, 0, doc_crc, quint32(small_doc.size()), 0xFFFFFFF0u),
         {},
         "error: „doc.kml” din arhiva KMZ nu poate fi citit"},
        {"wrong CRC",
         "crc.kmz",
         make_raw_zip("doc.kml", deflated_doc, 8, doc_crc ^ 1, quint32(deflated_doc.size()),
                      quint32(small_doc.size())),
         {},
         "error: „doc.kml” din arhiva KMZ nu poate fi citit"},
        {"too many entries", "multe.kmz", make_zip(crowd, false), small,
         "error: Arhiva KMZ are prea multe fișiere (3001; cel mult 1000)."},
        {"thousands of entries within the bound",
         "multe2.kmz",
         make_zip(crowd, false),
         {},
         "pt crowd 1,2,0"},
        {"plain file past the bound", "mare.kml", QByteArray(3 << 20, ' '), small,
         "error: Fișierul KML depășește 2 MiB"},
        {"stored entry that with its archive passes the budget", "stocat.kmz",
         make_zip({{"doc.kml", small_doc + QByteArray(5 << 20, ' ')}}, false),
         KmlReadLimits{qint64(16) << 20, 1000, qint64(8) << 20},
         "error: Documentul KML e prea mare: citirea lui ar ocupa peste 8 MiB"},
        {"ZIP64 record declaring 2^40 entries",
         "zip64.kmz",
         make_zip64_end(0, 1ull << 40, true),
         {},
         "error: Arhiva KMZ are prea multe fișiere (1099511627776; cel mult 65535)."},
        {"ZIP64 locator pointing so far that adding to it wraps around",
         "zip64-wrap.kmz",
         make_zip64_end(~0ull - 55, 0, false),
         {},
         "error: Arhiva KMZ nu poate fi citită"},
        {"ZIP64 locator pointing past the end",
         "zip64-past.kmz",
         make_zip64_end(1ull << 40, 0, false),
         {},
         "error: Arhiva KMZ nu poate fi citită"},
        {"ZIP64 record cut by the end of the file",
         "zip64-cut.kmz",
         make_zip64_end(43, 1ull << 40, true),
         {},
         "error: Arhiva KMZ nu poate fi citită"},
    };
    for (const auto &c : cases) {
        const QString file = path(c.name);
        // Writing an empty array would create the file that must be missing, and could not succeed
        // on the folder.
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(write_file(file, c.bytes));
        }
        const QString result = read(file, c.limits);
        EXPECT_TRUE(result.startsWith(QString::fromUtf8(c.expected)))
            << c.what << ": " << result.toStdString();
    }
}

TEST_F(KmlFiles, InflationStopsAtTheDefaultBound)
{
    // 600 MiB of 'a' in about 600 kB: the reader stops after 512 MiB.
    const auto [stream, crc] = deflated_filler(600);
    // The header declares 1000 bytes and the CRC is that of the whole filler, so nothing but
    // counting the inflated bytes can end the reading.
    const QString file = path("bomba.kmz");
    ASSERT_TRUE(
        write_file(file, make_raw_zip("doc.kml", stream, 8, crc, quint32(stream.size()), 1000)));
    // The whole message is compared, which also fixes the default bound at 512 MiB: a change to it
    // has to be made here too.
    EXPECT_EQ(read(file),
              "error: „doc.kml” din arhiva KMZ depășește 512 MiB la dezarhivare, cât poate "
              "citi VelaMira.");
}

// A device has no file name whose ending could tell the form, so the caller says with the flag
// that the content is a KMZ.
TEST(KmlDevice, ReadsFromAnyDevice)
{
    QByteArray kmz = make_zip({{"doc.kml", point_doc("z")}});
    // The buffer keeps a pointer to the array and not a copy, so kmz must stay alive and unchanged
    // while it is read.
    QBuffer buffer(&kmz);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<KmlFeatures> f = parse_kml(&buffer, true, &error);
    ASSERT_TRUE(f) << error.toStdString();
    EXPECT_EQ(describe(*f), "pt z 1,2,0");
}
