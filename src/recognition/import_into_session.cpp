#include "recognition/import_into_session.h"

#include "recognition/import_rows.h"
#include "recognition/import_text.h"
#include "recognition/text_decode.h"

#include <QSignalBlocker>

namespace velamira {

BulkMode bulk_mode_for(Direction direction)
{
    return direction == Direction::wgs2st ? BulkMode::Wgs84 : BulkMode::Stereo;
}

void name_unnamed_rows(Session &session)
{
    for (const auto &row : session.rows()) {
        const QString name =
            auto_name(row->var_name.get(), row->var_a.get(), row->var_b.get(), row->index);
        if (name != row->var_name.get())
            row->var_name.set(name);
    }
}

std::size_t add_imported_rows(Session &session, const std::vector<BulkItem> &items, BulkMode mode)
{
    if (items.empty())
        return 0;
    session.remove_blank_rows();
    {
        const QSignalBlocker quiet(session); // one refresh for the whole table
        for (const BulkItem &item : items) {
            PointRow *row = session.add_row();
            const RowTexts texts = imported_texts(item, mode, row->index);
            row->var_name.set(texts.name);
            row->var_a.set(texts.a);
            row->var_b.set(texts.b);
            if (!texts.z.isEmpty())
                row->var_z.set(texts.z);
            row->var_desc.set(texts.desc);
        }
        name_unnamed_rows(session);
    }
    session.rows_refreshed();
    return items.size();
}

std::size_t import_text_into_session(Session &session, QStringView text, BulkDiscovery *skipped)
{
    const BulkMode mode = bulk_mode_for(session.direction());
    BulkDiscovery found = discover_bulk(clean_entered_text(text), mode);
    const std::size_t added = add_imported_rows(session, found.items, mode);
    if (skipped) {
        found.items.clear();
        *skipped = std::move(found);
    }
    return added;
}

std::optional<QString> read_box_file(const QString &path, QString *error)
{
    std::optional<QString> text = read_import_file(path, error);
    if (!text)
        return std::nullopt;
    if (const auto line = first_line_longer_than(*text, BOX_LINE_LIMIT)) {
        if (error)
            *error = long_line_message(QStringLiteral("din fișierul „%1”").arg(path), *line);
        return std::nullopt;
    }
    return text;
}

} // namespace velamira
