// The window's row limit on the loads of a KML/KMZ project's and a DXF
// drawing's points, with a small limit: an import that would leave the table
// with more rows holding a point than it takes changes nothing, not even the
// blank rows or the direction.
#include "formats/dxf_points_in.h"
#include "formats/kml_session.h"
#include "formats/table_refusal.h"
#include "points/table_rows.h"
#include "session_rows.h"

#include <functional>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

// Both loads take the limit as an argument, so a handful of rows is enough to reach the edge: a
// total of 3 is taken, a total of 4 is refused.
constexpr std::size_t LIMIT = 3;

// Builds the features in memory, with no file to parse. The longitude comes first, as in KML, and
// grows by 0.01 degrees so that the points differ.
AddSummary load_kml(Session &session, std::size_t points)
{
    KmlFeatures features;
    for (std::size_t i = 0; i < points; ++i)
        features.points.push_back({{}, {26.1 + 0.01 * double(i), 46.2, 0}});
    return load_kml_points(session, features, LIMIT);
}

// Has the same signature as load_kml, so that one list of cases drives both. The coordinates are
// Stereo70 metres, one metre apart.
AddSummary load_dxf(Session &session, std::size_t points)
{
    DxfDrawing drawing;
    for (std::size_t i = 0; i < points; ++i)
        drawing.points.push_back({0, {651967.5 + double(i), 563892.25, 0}, {}, {}, {}, {}});
    return load_dxf_points(session, drawing, LIMIT);
}

} // namespace

TEST(TableRowLimit, KmlAndDxfLoadsTakeUpToTheLimitAndRefuseMoreWhole)
{
    const struct {
        const char *what;
        QStringList before; // name|A|B|Z
        std::size_t points;
        // The rows the table would have had, not the excess over the limit: 2 rows that hold
        // something plus 2 points give 4. One such row plus 2 points is exactly 3 and passes, and
        // a load of 0 points passes even on a table already past the limit.
        std::size_t refused; // 0: taken
    } cases[] = {
        {"an empty table takes as many as the limit", {}, 3, 0},
        {"one more is refused", {}, 4, 4},
        {"blank rows do not count, even with a height",
         {"|||", "X|46.1|26.1|", "|||5", "|||"},
         2,
         0},
        {"rows holding a point count, a name alone too",
         {"|||", "X|46.1|26.1|", "Y|||", "|||"},
         2,
         4},
        {"nothing to add is never refused", {"A|1|2|", "B|3|4|", "C|5|6|", "D|7|8|"}, 0, 0},
    };
    const struct {
        const char *what;
        std::function<AddSummary(Session &, std::size_t)> load;
        Direction after;
    } loads[] = {{"KML", load_kml, Direction::wgs2st}, {"DXF", load_dxf, Direction::st2wgs}};
    for (const auto &l : loads) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(l.what) + ": " + c.what);
            Session session;
            for (const QString &r : c.before) {
                const QStringList v = r.split('|');
                PointRow *row = session.add_row();
                row->var_name.set(v[0]);
                row->var_a.set(v[1]);
                row->var_b.set(v[2]);
                row->var_z.set(v[3]);
            }
            // Neither load's own direction, so that a change shows.
            const Direction before_direction =
                l.after == Direction::wgs2st ? Direction::st2wgs : Direction::wgs2st;
            session.set_direction(before_direction);
            const QStringList before = row_texts(session);
            int signals_seen = 0;
            // Connected after the rows and the direction are set up, so the count holds what the
            // load emits and not the preparation.
            QObject::connect(&session, &Session::direction_changed,
                             [&](Direction) { ++signals_seen; });
            QObject::connect(&session, &Session::rows_changed, [&] { ++signals_seen; });

            const AddSummary summary = l.load(session, c.points);
            EXPECT_EQ(summary.rows_refused, c.refused);
            if (c.refused > 0) {
                EXPECT_EQ(summary.added, 0u);
                EXPECT_EQ(row_texts(session), before);
                EXPECT_EQ(session.direction(), before_direction);
                // Equal texts alone would not show a table emptied and filled again with the same
                // rows.
                EXPECT_EQ(signals_seen, 0);
            } else {
                EXPECT_EQ(summary.added, c.points);
            }
        }
    }
}

TEST(TableRowLimit, RefusalSaysWhatTheFileHoldsAndTheLimit)
{
    const QString what = QStringLiteral("Proiectul „x.kmz”");
    const QString it = QStringLiteral("proiectul");
    // The numbers are the file's points, the rows the table would have and the limit. When the
    // first two are equal the table holds nothing yet, so the part about filled rows is left out.
    EXPECT_EQ(too_many_rows_message(what, it, 412000, 412000, 300000),
              "Proiectul „x.kmz” are 412000 de puncte; tabelul ține cel mult 300000 de rânduri. "
              "Împarte proiectul sau convertește-l cu velamira-cli convert, care nu are această "
              "limită.");
    // 300001 - 300000 = 1 row already filled, hence the singular. The Romanian „de” follows 300000
    // but not 300001, whose last two digits are below 20.
    EXPECT_EQ(too_many_rows_message(QStringLiteral("Desenul „plan.dxf”"), QStringLiteral("desenul"),
                                    300000, 300001, 300000),
              "Desenul „plan.dxf” are 300000 de puncte, iar tabelul are deja 1 rând completat; "
              "împreună ar fi 300001 rânduri, dar tabelul ține cel mult 300000 de rânduri. "
              "Golește tabelul, împarte desenul sau convertește-l cu velamira-cli convert, care "
              "nu are această limită.");
    // 4 - 2 = 2 rows already filled, now in the plural, and no count here is large enough to take
    // „de”.
    EXPECT_EQ(too_many_rows_message(what, it, 2, 4, 3),
              "Proiectul „x.kmz” are 2 puncte, iar tabelul are deja 2 rânduri completate; "
              "împreună ar fi 4 rânduri, dar tabelul ține cel mult 3 rânduri. Golește tabelul, "
              "împarte proiectul sau convertește-l cu velamira-cli convert, care nu are această "
              "limită.");
}
