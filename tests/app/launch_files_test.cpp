// The files named on the command line and among dropped URLs (no widgets).
#include "app/core/launch_files.h"

#include <gtest/gtest.h>

using namespace velamira;

TEST(LaunchFiles, ArgumentsNameFilesInOrder)
{
    struct Case {
        QStringList args, files;
    };
    const Case cases[] = {
        {{}, {}},
        {{"/home/ana/puncte.txt"}, {"/home/ana/puncte.txt"}},
        {{"a.kmz", "b.txt", "c.KML"}, {"a.kmz", "b.txt", "c.KML"}},
        // The program has no options of its own: they are ignored as before.
        {{"--verbose", "a.txt", "-x"}, {"a.txt"}},
        {{"--", "-fișier.txt", "--"}, {"-fișier.txt", "--"}},
        {{"file:///home/ana/Proiect%20nou.kmz"}, {"/home/ana/Proiect nou.kmz"}},
        {{""}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(files_from_arguments(c.args), c.files);
    }
}

TEST(LaunchFiles, OnlyLocalFilesAreTakenFromDroppedUrls)
{
    // The web address in the middle is left out without disturbing the order of the other two.
    EXPECT_EQ(local_files({QUrl::fromLocalFile("/tmp/a.txt"), QUrl("https://velamira.ro/b.kml"),
                           QUrl::fromLocalFile("/tmp/ț.kmz")}),
              QStringList({"/tmp/a.txt", "/tmp/ț.kmz"}));
    EXPECT_TRUE(local_files({}).isEmpty());
}

TEST(LaunchFiles, KmlAndKmzInAnyCaseGoToTheKmlImport)
{
    // The ending with its dot decides, so ".kmz" alone counts.
    for (const char *kml : {"a.kml", "a.KMZ", "/x/Plan.Kml", ".kmz"})
        EXPECT_TRUE(is_kml_file(kml)) << kml;
    // Here "kml" has no dot, and "a.kml.txt" shows that the last extension is the one that
    // matters.
    for (const char *other : {"a.txt", "a.csv", "a.kml.txt", "kml", "a.kmlx", "a.xml"})
        EXPECT_FALSE(is_kml_file(other)) << other;
    for (const char *dxf : {"plan.dxf", "PLAN.DXF", "a.Dxf"})
        EXPECT_TRUE(is_dxf_file(dxf)) << dxf;
    for (const char *other : {"a.dxf.txt", "dxf", "a.dwg", "a.kml"})
        EXPECT_FALSE(is_dxf_file(other)) << other;
}
