// transdatro-check prints exactly these lines, for a grid found and for none.
#include "grid_tree.h"
#include "official_grid.h"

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
    tree.add({"TransDatRO 4.08/Grile/"});
    write_file(tree.at("TransDatRO 4.08/Grile/ETRS89_KRASOVSCHI42_2DJ.GRD"), grd);
    const QByteArray expected =
        "TransDatRO detectat: ETRS89_KRASOVSCHI42_2DJ.GRD\n"
        "Se aplică transformarea oficială ANCPI (TransDatRO 4.08) cu această grilă: "
        "stereografică pe GRS80, Helmert 2D și corecțiile grilei.\n"
        "Test: E=310723.5180 N=693771.7313 (adevar 310723.5180 693771.7310)\n"
        "Eroare: 0.03 cm\n";
    // The folder given as argument, then the current folder by default.
    for (const CheckRun &r : {run_check({tree.path()}), run_check({}, tree.path())}) {
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, QByteArray());
        EXPECT_EQ(r.code, 0);
    }
}

TEST(TransDatROCheck, AGridThatCannotBeReadIsNamedAndRefused)
{
    const QByteArray grd =
        velamira::test_grid::grd_bytes(velamira::test_grid::shipped_grid().shifts);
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
