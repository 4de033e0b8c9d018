// The official-grid search: which file names match, how a folder tree is
// walked and in which order the candidate folders are tried.
#include "grid_tree.h"
#include "official_grid.h"
#include "transdatro/transdatro.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <unistd.h>

using namespace velamira;

namespace {

// Gives the name of the grid found, or no value when there is none. The error must stay empty in
// both cases, so a search that failed is not taken for one that found nothing. Cases that expect
// an error call find_transdatro() directly.
std::optional<QString> found(const QString &base)
{
    QString error;
    const auto provider = find_transdatro(base, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    if (!provider)
        return std::nullopt;
    EXPECT_TRUE(provider->ok());
    return provider->grid_name;
}

} // namespace

TEST(TransDatRO, GridNamesMatchInAnyCaseAndNothingElse)
{
    const struct {
        const char *name;
        bool grid;
    } cases[] = {
        {"etrs89_krasovschi42_2dj.grd", true},
        {"ETRS89_KRASOVSCHI42_2DJ.GRD", true},
        {"Etrs89_Krasovski42_2dj.Grd", true},
        {"etrs89_krass_2dj.grd", true},
        {"ROMANIA.DAM", true},
        {"romania.dam.bak", false},
        {"x_etrs89_krass_2dj.grd", false},
        {"romania.da", false},
        {" romania.dam", false},
        {"romania", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_grid_name(QString::fromUtf8(c.name)), c.grid) << c.name;
    // The names are kept in lower case, and these two checks pin the positions of the first and
    // the fourth.
    EXPECT_STREQ(TransDatRO::GRID_NAMES[0], "etrs89_krasovschi42_2dj.grd");
    EXPECT_STREQ(TransDatRO::GRID_NAMES[3], "romania.dam");
}

// Each case builds its own tree and names the one grid that must win, or none. Where a tree holds
// two grids they have different names, so the name alone tells which folder was tried first.
TEST(TransDatRO, FindsWhatTheTreeHolds)
{
    struct Case {
        const char *what;
        std::function<void(const GridTree &)> build;
        const char *base; // relative to the tree; "" for the tree itself
        std::optional<QString> grid;
    };
    const Case cases[] = {
        {"upper-case grid name kept",
         [](const GridTree &t) { t.add({"TransDatRO 4.08/ETRS89_KRASOVSCHI42_2DJ.GRD"}); }, "",
         QStringLiteral("ETRS89_KRASOVSCHI42_2DJ.GRD")},
        {"grid deep below the base, in plainly named folders",
         [](const GridTree &t) {
             t.add({"a/b/c/d/e/f/etrs89_krass_2dj.grd", "a/x/readme.txt"});
         },
         "", QStringLiteral("etrs89_krass_2dj.grd")},
        {"near-miss names and a folder named like a grid",
         [](const GridTree &t) {
             // A folder does not count as a grid even when its name matches, and the file inside
             // it has no grid name.
             t.add({"TransDatRO/romania.dam.bak", "x_etrs89_krass_2dj.grd", "romania.dam/",
                    "ETRS89_KRASS_2DJ.GRD/inside.txt"});
         },
         "", std::nullopt},
        {"missing base folder", [](const GridTree &) {}, "nowhere", std::nullopt},
        {"base is a file", [](const GridTree &t) { t.add({"romania.dam"}); }, "romania.dam",
         std::nullopt},
        {"empty base folder", [](const GridTree &) {}, "", std::nullopt},
        {"symbolic-link loops are not followed",
         [](const GridTree &t) {
             // Two links lead back to a folder above them or to their own parent, and the third,
             // whose name contains transdat, leads to the root of the tree. A search that followed
             // them would go round in circles.
             t.add({"a/b/"});
             t.link("a/b/up", t.at("a"));
             t.link("a/self", t.at("a"));
             t.link("transdat_loop", t.path());
         },
         "", std::nullopt},
        {"a grid behind a link to a folder is not found",
         [](const GridTree &t) {
             // The search starts in base, so the grid in outside can be reached only through the
             // link.
             t.add({"outside/romania.dam", "base/"});
             t.link("base/elsewhere", t.at("outside"));
         },
         "base", std::nullopt},
        {"a fixed folder is tried before the base folder's own files",
         [](const GridTree &t) {
             t.add({"romania.dam", "grids/ETRS89_KRASS_2DJ.GRD"});
         },
         "", QStringLiteral("ETRS89_KRASS_2DJ.GRD")},
        {"a folder named like transdat comes before the fixed folders",
         [](const GridTree &t) {
             // Both folder names contain transdat, in different case, and both hold a grid. The
             // one that starts with Copie has to win.
             t.add({"TransDatRO/romania.dam", "Copie TRANSDAT veche/Etrs89_Krasovski42_2dj.grd"});
         },
         "", QStringLiteral("Etrs89_Krasovski42_2dj.grd")},
        {"fixed folders in their order",
         [](const GridTree &t) {
             // The reverse of alphabetical order: proj_data is tried before grids.
             t.add({"grids/romania.dam", "proj_data/etrs89_krass_2dj.grd"});
         },
         "", QStringLiteral("etrs89_krass_2dj.grd")},
        {"a folder's own files come before its sub-folders",
         [](const GridTree &t) {
             t.add({"data/sub/romania.dam", "data/etrs89_krass_2dj.grd"});
         },
         "", QStringLiteral("etrs89_krass_2dj.grd")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GridTree tree;
        c.build(tree);
        // An empty base stands for the root of the tree, and any other is taken relative to it.
        const QString base = *c.base ? tree.at(QString::fromUtf8(c.base)) : tree.path();
        EXPECT_EQ(found(base), c.grid);
    }
}

// Each sub-folder's whole tree is walked before the next sibling: with a grid
// deep in one folder and a shallow one in its sibling, the folder listed first
// wins whatever the depth.
TEST(TransDatRO, WalksEachSubFolderToItsEndBeforeTheNext)
{
    GridTree tree;
    // Neither p nor s is a name the search prefers, so only the walk decides. If p is listed
    // first, romania.dam three folders down must win over the grid directly in s, which a search
    // level by level would find first.
    tree.add({"p/q/r/romania.dam", "s/etrs89_krass_2dj.grd"});
    std::optional<QString> first_listed;
    // The order of a directory listing is not specified and may differ between file systems, so
    // the expected grid is worked out from the listing of this very tree.
    for (const auto &entry : std::filesystem::directory_iterator(tree.path().toStdString())) {
        first_listed = QString::fromStdString(entry.path().filename().string());
        break;
    }
    ASSERT_TRUE(first_listed);
    const QString expected = *first_listed == "p" ? QStringLiteral("romania.dam")
                                                  : QStringLiteral("etrs89_krass_2dj.grd");
    EXPECT_EQ(found(tree.path()), expected);
}

// Below the base a folder that cannot be opened costs only its own content. As the base itself it
// must give an error, because otherwise it would look like a folder without grids.
TEST(TransDatRO, UnreadableFoldersArePassedOverButAnUnreadableBaseFails)
{
    GridTree tree;
    tree.add({"base/locked/x.txt", "base/open/romania.dam", "closed/"});
    ASSERT_EQ(chmod(tree.at("base/locked").toUtf8().constData(), 0), 0);
    ASSERT_EQ(chmod(tree.at("closed").toUtf8().constData(), 0), 0);
    EXPECT_EQ(found(tree.at("base")), QStringLiteral("romania.dam"));

    // Must be asked while the folder is still closed. Root can read it despite mode 0, and then
    // the search sees an empty folder and has no error to report.
    const bool really_closed = access(tree.at("closed").toUtf8().constData(), R_OK) != 0;
    QString error;
    const auto provider = find_transdatro(tree.at("closed"), &error);
    // The rights are given back before the checks and the skip below, since the skip leaves the
    // test and the temporary folder could then not be cleared.
    chmod(tree.at("base/locked").toUtf8().constData(), 0700);
    chmod(tree.at("closed").toUtf8().constData(), 0700);
    // Holds for root as well: the folder is empty, so there is no provider either way.
    EXPECT_EQ(provider, nullptr);
    if (!really_closed)
        GTEST_SKIP() << "permissions do not bind this user (root); the failure is not seen";
    EXPECT_TRUE(error.contains(tree.at("closed"))) << error.toStdString();
}

// Separates the two stages: ok() says that a file with a grid name was found, usable() that its
// content was loaded.
TEST(TransDatRO, DetectionFindsAndLoadingReads)
{
    GridTree tree;
    // add() creates the file empty, so it is found by its name but load_grid() has nothing to
    // read.
    tree.add({"TransDatRO 4.08/romania.dam"});
    TransDatRO found_one(tree.path());
    EXPECT_TRUE(found_one.ok());
    // This is the folder the search started from, not the one that holds the grid.
    EXPECT_EQ(found_one.folder, tree.path());
    EXPECT_EQ(found_one.grid_path, tree.at("TransDatRO 4.08/romania.dam"));
    // Found is not yet usable: the file is read only when asked for.
    EXPECT_FALSE(found_one.usable());
    QString error;
    EXPECT_FALSE(found_one.load_grid(&error));
    EXPECT_FALSE(found_one.usable());
    EXPECT_FALSE(error.isEmpty());

    TransDatRO none(tree.at("nowhere"));
    EXPECT_FALSE(none.ok());
    EXPECT_FALSE(none.grid_name.has_value());
    EXPECT_FALSE(none.load_grid(&error));
}

TEST(TransDatRO, TheProgramUsesAValidTransDatROGridElseTheShippedOne)
{
    const QByteArray valid_grd = test_grid::grd_bytes(test_grid::shipped_grid().shifts);
    // add() makes the folders and an empty file, which is then opened again and filled.
    auto write = [](const GridTree &tree, const char *relative, const QByteArray &bytes) {
        tree.add({relative});
        QFile f(tree.at(QString::fromUtf8(relative)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const struct {
        const char *what;
        // The cut grids keep 5000 of 61104 bytes. Their header is whole and their name matches, so
        // they are found and fail only when loaded.
        QByteArray grd;   // the TransDatRO grid beside the program; empty: none
        bool shipped;     // the national grid among the resources
        const char *used; // the grid file used; null: none
        // Expected only when a grid was found and refused. Having none beside the program is
        // normal and gives no note, even if nothing else is available.
        bool note;        // a line for the error stream
    } cases[] = {
        {"TransDatRO's grid wins", valid_grd, true, "ETRS89_KRASOVSCHI42_2DJ.GRD", false},
        {"TransDatRO's grid alone", valid_grd, false, "ETRS89_KRASOVSCHI42_2DJ.GRD", false},
        {"a truncated grid falls back", valid_grd.left(5000), true, SHIPPED_GRID_NAME, true},
        {"no TransDatRO", QByteArray(), true, SHIPPED_GRID_NAME, false},
        {"a truncated grid and nothing else", valid_grd.left(5000), false, nullptr, true},
        {"nothing at all", QByteArray(), false, nullptr, false},
    };
    for (const auto &c : cases) {
        GridTree beside_exe, resources;
        if (!c.grd.isEmpty())
            write(beside_exe, "TransDatRO 4.08/ETRS89_KRASOVSCHI42_2DJ.GRD", c.grd);
        // Copied under the name the program looks for, straight into the resources folder.
        if (c.shipped)
            QFile::copy(test_grid::shipped_grid_path(),
                        resources.at(QString::fromLatin1(SHIPPED_GRID_NAME)));
        QStringList notes;
        const auto provider = official_provider({beside_exe.path(), resources.path()}, &notes);
        if (!c.used) {
            EXPECT_EQ(provider, nullptr) << c.what;
        } else {
            // ASSERT, because the next lines use the pointer.
            ASSERT_NE(provider, nullptr) << c.what;
            EXPECT_TRUE(provider->usable()) << c.what;
            EXPECT_EQ(provider->grid_name, QString::fromLatin1(c.used)) << c.what;
        }
        // Compared both ways, so a missing note fails and so does one too many.
        EXPECT_EQ(!notes.isEmpty(), c.note) << c.what << ": " << notes.join(u'|').toStdString();
    }
}

TEST(TransDatRO, CandidatesInOrder)
{
    GridTree tree;
    tree.add({"grids/", "TransDatRO/", "notes/"});
    // Fixed folders that do not exist are left out, and notes is no candidate of its own, since it
    // is reached only by walking the base, which comes last.
    const QStringList candidates = transdatro_candidates(tree.path());
    // "TransDatRO" is met once by its name and once as a fixed folder.
    EXPECT_EQ(candidates, (QStringList{tree.at("TransDatRO"), tree.at("TransDatRO"),
                                       tree.at("grids"), tree.path()}));
    // A base that does not exist is still listed as its own single candidate, so the caller has to
    // cope with a missing folder.
    EXPECT_EQ(transdatro_candidates(tree.at("nowhere")), QStringList{tree.at("nowhere")});
}
