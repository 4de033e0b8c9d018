#include "points/convert_session.h"

#include <QSignalBlocker>

namespace velamira {

ConvertSummary convert_session(Session &session, const Converter &converter,
                               ParallelConverter &pool)
{
    const Session::Rows &rows = session.rows();
    const Direction direction = session.direction();
    // The rows are read and converted on every core: nothing changes them
    // while this runs. Their result lines are set here, on the calling
    // thread, in row order.
    std::vector<RowOutcome> outcomes = convert_rows(
        pool, converter, rows.size(), [&rows](std::size_t i) { return rows[i]->texts(); },
        direction, session.use_transdat());
    ConvertSummary summary;
    ResultList results;
    results.reserve(rows.size());
    QSignalBlocker quiet(session); // one refresh for the whole table
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PointRow &row = *rows[i];
        RowOutcome &out = outcomes[i];
        switch (out.kind) {
        case RowOutcome::Cleared: row.set_result({}); break;
        case RowOutcome::Failed:
            row.set_result(out.error, {}, false);
            ++summary.errors;
            break;
        case RowOutcome::Converted:
            row.show_conversion(out.record, direction);
            results.push_back(std::move(out.record));
            break;
        }
    }
    summary.converted = results.size();
    quiet.unblock();
    session.rows_refreshed();
    session.set_results(std::move(results));
    return summary;
}

} // namespace velamira
