/*
 * Serves the two halves of an import through the bulk box. One function gets a file's text or
 * refuses it, the other carries text through discovery and incoming points into the session's
 * rows.
 */
#include "recognition/import_into_session.h"

#include "recognition/import_rows.h"
#include "recognition/import_text.h"
#include "recognition/text_decode.h"

namespace velamira {

AddSummary import_text_into_session(Session &session, QStringView text)
{
    const CoordinateSystem &system = session.source_system();
    BulkDiscovery found = discover_bulk(clean_entered_text(text), bulk_mode_for(system));
    IncomingPoints incoming = incoming_points(found.items, system.id, session.stereo_order());
    // incoming_points fills in only the system and the points, so the counts and line numbers from
    // discovery are carried over here.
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
    // Exactly BOX_LINE_LIMIT units still pass.
    if (const auto line = first_line_longer_than(*text, BOX_LINE_LIMIT)) {
        if (error)
            *error = long_line_message(QStringLiteral("din fișierul „%1”").arg(path), *line);
        return std::nullopt;
    }
    return text;
}

} // namespace velamira
