// The points of a KML/KMZ project loaded into a session, as the window's
// import and velamira-cli load them before Convert.
#include "formats/kml_session.h"
#include "session_rows.h"

#include <gtest/gtest.h>

using namespace velamira;

namespace {

// Texts typed into a row before the load. In WGS84 mode `a` is the latitude and `b` the longitude,
// the reverse of the order in a KML point.
struct Row {
    const char *name, *a, *b, *z;
};

} // namespace

// Unnamed points are named as every import names them: by their row's
// position + 1, never a name another row has.
TEST(KmlSession, PointsGoBelowTheRowsWithDataInWgs84Mode)
{
    KmlFeatures three_points;
    // Each point is longitude, latitude, height, so {26.1, 46.2, 0} is expected as
    // "46.20000000|26.10000000" with Z left empty: a height of 0 gives no text, while -0.5 gives
    // "-0.500".
    three_points.points = {{"", {26.1, 46.2, 0}},
                           {"Borna 7", {26.9807908, 46.5575817, 142.3}},
                           {"", {26.3, 46.4, -0.5}}};
    // The line's two vertices must not become rows: loading these features still adds three.
    three_points.lines = {{"Drum", {{26.1, 46.2, 0}, {26.2, 46.3, 0}}}};
    KmlFeatures only_a_line;
    only_a_line.lines = three_points.lines;

    // A row holding only a Z, such as "5", counts as blank. In the first case X moves up to
    // position 0, so the unnamed points land at positions 1 and 3 and are named "2" and "4"; the
    // named point between them uses up a position too.
    const struct {
        const char *what;
        std::vector<Row> before;
        const KmlFeatures &features;
        QStringList after;
    } cases[] = {
        {"blank rows go, rows with data stay above",
         {{"", "", "", "5"}, {"X", "46.1", "26.1", ""}, {"", "", "", ""}},
         three_points,
         {"X|46.1|26.1||", "2|46.20000000|26.10000000||",
          "Borna 7|46.55758170|26.98079080|142.300|", "4|46.40000000|26.30000000|-0.500|"}},
        {"of blank rows the last stays",
         {{"", "", "", ""}, {"", "", "", ""}},
         three_points,
         {"||||", "2|46.20000000|26.10000000||", "Borna 7|46.55758170|26.98079080|142.300|",
          "4|46.40000000|26.30000000|-0.500|"}},
        {"no point: the table is still tidied",
         {{"", "", "", "5"}, {"X", "46.1", "26.1", ""}},
         only_a_line,
         {"X|46.1|26.1||"}},
        {"an empty session gets the points only",
         {},
         three_points,
         {"1|46.20000000|26.10000000||", "Borna 7|46.55758170|26.98079080|142.300|",
          "3|46.40000000|26.30000000|-0.500|"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        for (const Row &r : c.before) {
            PointRow *row = session.add_row();
            row->var_name.set(r.name);
            row->var_a.set(r.a);
            row->var_b.set(r.b);
            row->var_z.set(r.z);
        }
        // Start in the opposite direction, so that the load has to switch it, and do so before
        // connecting, so that only the load's own signal is counted.
        session.set_direction(Direction::st2wgs);
        int direction_signals = 0;
        QObject::connect(&session, &Session::direction_changed,
                         [&](Direction) { ++direction_signals; });

        // With only a line this is 0, yet the direction must still switch.
        EXPECT_EQ(load_kml_points(session, c.features).added, c.features.points.size());
        EXPECT_EQ(row_texts(session), c.after);
        EXPECT_EQ(session.direction(), Direction::wgs2st);
        EXPECT_EQ(direction_signals, 1) << "its follow-ups run once";
        // Removing blank rows shifts the others: X, added second in the first case, must end with
        // index 0.
        for (std::size_t i = 0; i < session.rows().size(); ++i)
            EXPECT_EQ(session.rows()[i]->index, int(i));
    }
}
