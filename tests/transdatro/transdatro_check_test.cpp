// transdatro-check prints exactly these lines, for a grid found and for none.
#include "grid_tree.h"
#include "official_grid.h"

#include "base/version.h"

#include <QProcess>

namespace {

struct CheckRun {
    QByteArray out, err;
    int code = -1;
};

// Runs the real program and keeps its two streams apart, so a line sent to the wrong one is
// noticed. An empty working_dir leaves the process in the test's own folder.
CheckRun run_check(const QStringList &args, const QString &working_dir = {})
{
    QProcess process;
    if (!working_dir.isEmpty())
        process.setWorkingDirectory(working_dir);
    process.start(QStringLiteral(TRANSDATRO_CHECK), args);
    // Also false when the program could not be started, not only after 30 seconds.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.readAllStandardOutput(), process.readAllStandardError(), process.exitCode()};
}

// Creates no folders, so the parent must exist already. A failed ASSERT leaves only this helper,
// and the calling test goes on.
void write_file(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

} // namespace

TEST(TransDatROCheck, ConvertsTheCheckPointWithTheGridFound)
{
    const QByteArray grd =
        velamira::test_grid::grd_bytes(velamira::test_grid::shipped_grid().shifts);
    velamira::GridTree tree;
    // Only the folder is made here, because write_file() cannot create it.
    tree.add({"TransDatRO 4.08/Grile/"});
    write_file(tree.at("TransDatRO 4.08/Grile/ETRS89_KRASOVSCHI42_2DJ.GRD"), grd);
    // The error line follows from the one before: north differs by 693771.7313 - 693771.7310 =
    // 0.0003 m, which is 0.03 cm, and east by nothing.
    const QByteArray expected =
        "TransDatRO detectat: ETRS89_KRASOVSCHI42_2DJ.GRD\n"
        "Se aplică transformarea oficială ANCPI (TransDatRO 4.08) cu această grilă: "
        "stereografică pe GRS80, Helmert 2D și corecțiile grilei.\n"
        "Test: E=310723.5180 N=693771.7313 (adevar 310723.5180 693771.7310)\n"
        "Eroare: 0.03 cm\n";
    // The folder given as argument, then the current folder by default.
    for (const CheckRun &r : {run_check({tree.path()}), run_check({}, tree.path())}) {
        // Compared whole and byte for byte, so a change to the wording, the decimals or the line
        // ends of the program must be made here too.
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, QByteArray());
        EXPECT_EQ(r.code, 0);
    }
}

// A grid is found by its name alone and read afterwards. So the first line still names the file,
// the reason follows on standard output, and the exit code is 1.
TEST(TransDatROCheck, AGridThatCannotBeReadIsNamedAndRefused)
{
    const QByteArray grd =
        velamira::test_grid::grd_bytes(velamira::test_grid::shipped_grid().shifts);
    // The sizes in the first message are a header of 6 * 8 = 48 bytes plus 53 * 72 nodes of 16
    // bytes, 61104 in all. The file is cut by one double, which leaves 61096.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *why;
    } cases[] = {
        {"ETRS89_KRASOVSCHI42_2DJ.GRD", grd.left(grd.size() - 8),
         "Grila nu poate fi folosită: fișierul are 61096 octeți, antetul cere 61104 (53 × 72 "
         "noduri)\n"},
        {"etrs89_krass_2dj.grd", QByteArray(),
         "Grila nu poate fi folosită: fișierul e prea "
         "scurt pentru antetul grilei\n"},
        {"romania.dam", grd,
         "Grila nu poate fi folosită: formatul grilei „romania.dam” nu este "
         "cunoscut (se citesc .GRD și .json)\n"},
    };
    for (const auto &c : cases) {
        velamira::GridTree tree;
        write_file(tree.at(QString::fromUtf8(c.name)), c.bytes);
        const CheckRun r = run_check({tree.path()});
        EXPECT_EQ(r.out, QByteArray("TransDatRO detectat: ") + c.name + "\n" + c.why);
        EXPECT_EQ(r.code, 1) << c.name;
    }
}

// Finding no grid is an answer and not a failure, hence exit code 0. The two files only resemble
// grid names: one has an ending added, the other a prefix.
TEST(TransDatROCheck, SaysWhereNothingWasFound)
{
    velamira::GridTree tree;
    tree.add({"romania.dam.bak", "docs/x_etrs89_krass_2dj.grd"});
    const CheckRun given = run_check({tree.path()});
    EXPECT_EQ(given.out, "TransDatRO negasit in " + tree.path().toUtf8() + "\n");
    EXPECT_EQ(given.code, 0);
    // The default folder is printed as the dot, not as a full path.
    const CheckRun current = run_check({}, tree.path());
    EXPECT_EQ(current.out, "TransDatRO negasit in .\n");
    // A folder that does not exist reads the same as one without a grid, with nothing on the error
    // stream.
    const CheckRun missing = run_check({tree.at("nowhere")});
    EXPECT_EQ(missing.out, "TransDatRO negasit in " + tree.at("nowhere").toUtf8() + "\n");
    EXPECT_EQ(missing.err, QByteArray());
}

TEST(TransDatROCheck, AnswersItsOptionsAndRefusesUnknownOnes)
{
    const QByteArray usage_head = "Utilizare: transdatro-check [FOLDER]\n";
    const QByteArray version = QByteArray("transdatro-check ") + velamira::APP_VERSION + "\n";
    const struct {
        QStringList args;
        QByteArray out_start, err_start;
        // 2 stands for wrong arguments, apart from the 1 given for a grid that cannot be read.
        int code;
    } cases[] = {
        {{"--help"}, usage_head, "", 0},
        {{"-h"}, usage_head, "", 0},
        {{"--version"}, version, "", 0},
        // Never a search in a folder named like an option.
        {{"--verbose"}, "", "transdatro-check: opțiune necunoscută: --verbose\n" + usage_head, 2},
        {{"-x", "."}, "", "transdatro-check: opțiune necunoscută: -x\n" + usage_head, 2},
        {{"a", "b"}, "", "transdatro-check: un singur folder, nu 2\n" + usage_head, 2},
        // After "--", a name that starts with a dash is a folder.
        {{"--", "--help"}, "TransDatRO negasit in --help\n", "", 0},
    };
    for (const auto &c : cases) {
        const CheckRun r = run_check(c.args);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.startsWith(c.out_start)) << what << ": " << r.out.toStdString();
        // Every text starts with an empty prefix, so startsWith() alone would let unexpected
        // output through. Comparing emptiness requires silence on a stream where no text is
        // expected.
        EXPECT_EQ(r.out.isEmpty(), c.out_start.isEmpty()) << what;
        EXPECT_TRUE(r.err.startsWith(c.err_start)) << what << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.isEmpty(), c.err_start.isEmpty()) << what;
        EXPECT_EQ(r.code, c.code) << what;
    }
    // The whole usage, as --help prints it, follows an unknown option.
    EXPECT_TRUE(run_check({"--verbose"}).err.endsWith(run_check({"--help"}).out));
}
