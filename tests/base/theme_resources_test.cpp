// Palettes and resource lookup (no widgets).
#include "base/resources.h"
#include "base/theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velamira;

// Looks up palettes in two steps, from a requested name to its canonical form and from there to
// the colours, and then searches temporary directories for resource files and folders.
TEST(Theme, ApplyNamesModesAndColours)
{
    // Lower-case "light" and "dark" get their capital, but "LIGHT" stays as it is, matches no
    // palette and so falls to the Dark colours.
    struct Case {
        const char *requested, *name, *mode, *bg, *danger;
    } cases[] = {
        {"light", "Light", "light", "#f4efe8", "#c0392b"},
        {"dark", "Dark", "dark", "#1d1a17", "#c25b4a"},
        {"Mono", "Mono", "dark", "#1a1a1a", "#c25b4a"},
        {"Ocean", "Ocean", "dark", "#0e1b26", "#e0584a"},
        {"Blue", "Blue", "dark", "#1d1a17", "#c25b4a"}, // unknown: Dark colours, own name
        {"LIGHT", "LIGHT", "dark", "#1d1a17", "#c25b4a"},
    };
    for (const auto &c : cases) {
        const QString name = Theme::canonical_name(QString::fromLatin1(c.requested));
        EXPECT_EQ(name, QLatin1String(c.name)) << c.requested;
        const Palette &palette = Theme::palette(name);
        EXPECT_EQ(palette.MODE, QLatin1String(c.mode)) << c.requested;
        EXPECT_EQ(palette.BG, QLatin1String(c.bg)) << c.requested;
        EXPECT_EQ(palette.DANGER, QLatin1String(c.danger)) << c.requested;
    }
    EXPECT_EQ(Theme::palette("Sunset").TEAL_SOFT, "#f08fab");
    EXPECT_EQ(Theme::palette("Sunset").FIELD_BG, "#1c0f13");
    EXPECT_EQ(Theme::names(), QStringList({"Dark", "Light", "Ocean", "Forest", "Sunset", "Mono"}));
}

TEST(Resources, ResourceDirectoryWinsOverPackagedOne)
{
    QTemporaryDir user, packaged;
    // The file stays empty because its existence is all the search needs. ASSERT_TRUE leaves just
    // the lambda, so the test would go on after a failure here.
    auto touch = [](const QTemporaryDir &dir, const char *name) {
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(packaged, "first.png");
    touch(user, "second.png");
    // Directories are tried before names: first.png comes first in the list of names but lies in
    // the packaged directory, so second.png from the user's directory is the answer.
    const auto found =
        find_resource_in({user.path(), packaged.path()}, {"first.png", "second.png"});
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, QDir(user.path()).filePath("second.png"));

    // No match gives an empty optional, not a path to a file that does not exist.
    EXPECT_EQ(find_resource_in({user.path(), user.path()}, {"first.png"}), std::nullopt);
    QDir(user.path()).mkdir("TransDatRO 4.08");
    EXPECT_EQ(find_resource_in({user.path()}, {"TransDatRO 4.08"}),
              QDir(user.path()).filePath("TransDatRO 4.08")); // folders count too
}
