#include "points/convert_session.h"

#include <QSignalBlocker>

namespace velamira {

ConvertSummary convert_session(Session &session, const Converter &converter,
                               ParallelConverter &pool)
{
    const Session::Rows &rows = session.rows();
    const Transformation transformation =
        chosen_transformation(converter, session.direction(), session.use_transdat());
    // The rows are read and converted on every core: nothing changes them
    // while this runs. Their result lines are set here, on the calling
    // thread, in row order.
    std::vector<RowOutcome> outcomes = convert_rows(
        pool, transformation, rows.size(), [&rows](std::size_t i) { return rows[i]->texts(); });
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
            row.show_failure(out.error);
            ++summary.errors;
            break;
        case RowOutcome::Converted:
            row.show_conversion(out.record, transformation.to());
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
