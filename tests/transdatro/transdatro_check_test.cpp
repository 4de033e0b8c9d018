// transdatro-check prints exactly these lines, for a grid found and for none.
#include "grid_tree.h"

#include <QProcess>

namespace {

struct CheckRun {
    QByteArray out, err;
    int code = -1;
};

CheckRun run_check(const QStringList &args, const QString &working_dir = {})
{
    QProcess process;
    if (!working_dir.isEmpty())
        process.setWorkingDirectory(working_dir);
    process.start(QStringLiteral(TRANSDATRO_CHECK), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.readAllStandardOutput(), process.readAllStandardError(), process.exitCode()};
}

} // namespace

TEST(TransDatROCheck, PrintsTheGridAndTheControlPoint)
{
    velamira::GridTree tree;
    tree.add({"TransDatRO 4.08/Grile/ETRS89_KRASOVSCHI42_2DJ.GRD"});
    const QByteArray expected =
        "TransDatRO detectat: ETRS89_KRASOVSCHI42_2DJ.GRD\n"
        "refine() este identitatea: transformarea EPSG:3844 din PROJ conține deja datumul "
        "oficial Pulkovo 1942(58) și este exactă.\n"
        "Test: E=651967.5638 N=563892.2603 (adevar 651967.5630 563892.2560)\n"
        "Eroare: 0.44 cm\n";
    // The folder given as argument, then the current folder by default.
    for (const CheckRun &r : {run_check({tree.path()}), run_check({}, tree.path())}) {
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, QByteArray());
        EXPECT_EQ(r.code, 0);
    }
}

TEST(TransDatROCheck, SaysWhereNothingWasFound)
{
    velamira::GridTree tree;
    tree.add({"romania.dam.bak", "docs/x_etrs89_krass_2dj.grd"});
    const CheckRun given = run_check({tree.path()});
    EXPECT_EQ(given.out, "TransDatRO negasit in " + tree.path().toUtf8() + "\n");
    EXPECT_EQ(given.code, 0);
    const CheckRun current = run_check({}, tree.path());
    EXPECT_EQ(current.out, "TransDatRO negasit in .\n");
    const CheckRun missing = run_check({tree.at("nowhere")});
    EXPECT_EQ(missing.out, "TransDatRO negasit in " + tree.at("nowhere").toUtf8() + "\n");
    EXPECT_EQ(missing.err, QByteArray());
}

TEST(TransDatROCheck, RefusesExtraArguments)
{
    const CheckRun r = run_check({"a", "b"});
    EXPECT_EQ(r.out, QByteArray());
    EXPECT_EQ(r.err, "Utilizare: transdatro-check [FOLDER]\n");
    EXPECT_EQ(r.code, 2);
}
