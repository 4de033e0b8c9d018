/*
 * Turns text into session points and reads a file in the form the bulk box accepts. Discovery runs
 * first under the session's source system, then the row limit is checked, and only then are the
 * points built and passed to add_points, so a refusal leaves the session as it was. File reading
 * is separate: it returns text or a message and touches no session.
 */
#include "recognition/import_into_session.h"

#include "points/table_rows.h"
#include "recognition/import_rows.h"
#include "recognition/import_text.h"
#include "recognition/text_decode.h"

namespace velamira {

AddSummary import_text_into_session(Session &session, QStringView text, std::size_t row_limit)
{
    const CoordinateSystem &system = session.source_system();
    BulkDiscovery found = discover_bulk(clean_entered_text(text), bulk_mode_for(system));
    // A nonzero result is both the verdict and the row count to report; zero lets the import go
    // on.
    if (const std::size_t rows = rows_refused(session, found.items.size(), row_limit)) {
        AddSummary refused;
        refused.rows_refused = rows;
        return refused;
    }
    IncomingPoints incoming = incoming_points(found.items, system.id, session.stereo_order());
    found.items = {}; // the rows are made from `incoming`
    // The conversion above receives just the items, so the discovery's counts and line lists are
    // carried over by hand to reach the summary.
    incoming.skipped = found.skipped;
    incoming.skipped_lines = std::move(found.skipped_lines);
    incoming.ambiguous = found.ambiguous;
    incoming.ambiguous_lines = std::move(found.ambiguous_lines);
    return add_points(session, incoming);
}

std::optional<QString> read_box_file(const QString &path, QString *error)
{
    std::optional<QString> text = read_import_file(path, error);
    if (!text)
        return std::nullopt;
    // Line length is checked before line count, so a file that breaks both limits is reported for
    // its long line.
    if (const auto line = first_line_longer_than(*text, BOX_LINE_LIMIT)) {
        if (error)
            *error = long_line_message(QStringLiteral("din fișierul „%1”").arg(path), *line);
        return std::nullopt;
    }
    if (const qsizetype lines = box_line_count(*text); lines > TABLE_ROW_LIMIT) {
        if (error)
            *error = too_many_lines_message(QStringLiteral("Fișierul „%1” are").arg(path), lines);
        return std::nullopt;
    }
    return text;
}

} // namespace velamira
