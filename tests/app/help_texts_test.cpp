// The texts of the "Ajutor" menu: their fixed lines, the guide's sections and
// the web site address filled in without its scheme.
#include "app/core/help_texts.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

// Fills the placeholders with a fixed site and version, so the expected lines below can hold
// "velamira.ro" and "1.0" whatever the program's own settings are.
QStringList lines_of(const char *text)
{
    return help_text(text, QStringLiteral("https://velamira.ro"), QStringLiteral("1.0"))
        .split(u'\n');
}

} // namespace

TEST(HelpTexts, SiteAddressIsShownWithoutItsScheme)
{
    // The scheme is recognised in either letter case, and what follows it is left as typed:
    // capitals stay capitals and a trailing slash stays. An address without a scheme passes
    // unchanged, and an empty one gives an empty text.
    const struct {
        const char *setting, *shown;
    } cases[] = {
        {"https://velamira.ro", "velamira.ro"},
        {"http://exemplu.ro/velamira/", "exemplu.ro/velamira/"},
        {"HTTPS://VELAMIRA.RO", "VELAMIRA.RO"},
        {"velamira.ro", "velamira.ro"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(help_text("{site}", QString::fromUtf8(c.setting), "1.0"),
                  QString::fromUtf8(c.shown))
            << c.setting;
}

TEST(HelpTexts, AboutTextLines)
{
    EXPECT_EQ(lines_of(ABOUT_TEXT),
              (QStringList{
                  "VelaMira · Convertor WGS84 ↔ Stereo70", "Versiunea 1.0", "",
                  "Software topografic pentru conversia de coordonate între WGS84 și",
                  "Stereografic 1970 (EPSG:3844), cu precizie oficială ANCPI.", "",
                  "Export TXT · DXF (stil TopoLT) · KML/KMZ", "Import fișiere și proiecte KML/KMZ.",
                  "", "Dezvoltat pentru fluxul de lucru topografic românesc.", "Selvaro, România.",
                  "", "© 2026 VelaMira · Toate drepturile rezervate.", "velamira.ro"}));
}

TEST(HelpTexts, GuideHasItsTitleAndSevenIndentedSections)
{
    const QStringList lines = lines_of(README_TEXT);
    // Stops here if the text is too short, because the fixed indexes below would otherwise read
    // past the end of the list.
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines[0], "VelaMira · Convertor de coordonate WGS84 ↔ Stereo70");
    EXPECT_EQ(lines[1], QString(55, QChar(0x2550)));
    EXPECT_EQ(lines[2], "");

    // After the title: blocks separated by one blank line; each section is a
    // heading followed by lines indented by two blanks; the last block is the
    // one line of rights and web site.
    QList<QStringList> blocks{{}};
    for (qsizetype i = 3; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            blocks.append(QStringList{});
        else
            blocks.last() << lines[i];
    }
    // The order matters: heading i is compared with the first line of block i. A section added to
    // the guide needs its heading here, at the same place.
    const QStringList headings = {"CE FACE APLICAȚIA",
                                  "DIRECȚIA DE CONVERSIE",
                                  "CUM INTRODUCI PUNCTE",
                                  "PRECIZIA",
                                  "EXPORT",
                                  "PLANURI DXF",
                                  "PROFILE",
                                  "TEMĂ"};
    // Eight headings and the closing line make nine blocks. The check is fatal because the loop
    // indexes blocks by heading number.
    ASSERT_EQ(blocks.size(), headings.size() + 1);
    for (qsizetype i = 0; i < headings.size(); ++i) {
        SCOPED_TRACE(headings[i].toStdString());
        // A heading with no text under it is not accepted as a section.
        ASSERT_GE(blocks[i].size(), 2);
        EXPECT_EQ(blocks[i][0], headings[i]);
        // Starts at 1 to skip the heading, which is not indented. The character after the two
        // blanks is looked at as well, so a tab cannot stand in for deeper indentation.
        for (qsizetype j = 1; j < blocks[i].size(); ++j)
            EXPECT_TRUE(blocks[i][j].startsWith("  ") && blocks[i][j][2] != u'\t')
                << blocks[i][j].toStdString();
    }
    // One element in the expected list also proves that the closing block is a single line.
    EXPECT_EQ(blocks.last(),
              QStringList{"© 2026 VelaMira · Toate drepturile rezervate · velamira.ro"});
    // The five ways of entering points are numbered.
    const QString entering = blocks[2].join(u'\n');
    // The two blanks and the dot are part of the search, so a digit elsewhere in the section does
    // not count as a step number.
    for (const char *n : {"  1. ", "  2. ", "  3. ", "  4. ", "  5. "})
        EXPECT_TRUE(entering.contains(QString::fromLatin1(n))) << n;
}

TEST(HelpTexts, RightsTextStartsWithTheProductAndEndsWithTheSite)
{
    const QStringList lines = lines_of(COPYRIGHT_TEXT);
    EXPECT_EQ(lines.first(), "VelaMira");
    EXPECT_EQ(lines.last(), "velamira.ro");
    const QString text = lines.join(u'\n');
    // These parts may stand anywhere in the text; just the first and last lines are fixed, so the
    // wording between them can change freely.
    for (const char *part : {"Toate drepturile rezervate", "PROJ", "DXF", "EPSG:3844",
                             "Pulkovo 1942/58", "ANCPI", "TransDatRO"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
}
