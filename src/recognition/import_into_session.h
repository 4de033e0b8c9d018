#pragma once
// Discovered points into the session's rows: what the bulk box's import and
// the file import do once they have their text, without a window.
#include "points/direction.h"
#include "points/session.h"
#include "recognition/bulk.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <optional>
#include <vector>

namespace velamira {

// The mode the rows' texts are read in for `direction`: Wgs84 for wgs2st.
BulkMode bulk_mode_for(Direction direction);

// Gives every row that has A or B but no name its position number as name,
// all rows from top to bottom, not only imported ones.
void name_unnamed_rows(Session &session);

// Appends one row per item, in order, after removing the blank rows, then
// names the unnamed rows. Nothing changes when `items` is empty. Returns the
// number of rows appended.
std::size_t add_imported_rows(Session &session, const std::vector<BulkItem> &items, BulkMode mode);

// The points of `text`, as entered into the bulk box (see clean_entered_text),
// discovered in the mode of the session's direction and appended as
// add_imported_rows does. Returns how many; 0, with the rows unchanged, when
// the text holds none. `skipped`, when given, receives the discovery's
// account of the lines that held no point.
std::size_t import_text_into_session(Session &session, QStringView text,
                                     BulkDiscovery *skipped = nullptr);

// The text of the file at `path` as the bulk box takes it: decoded as
// read_import_file does, and refused, with the user's message in `*error`,
// when it cannot be read or has a line too long for the box.
std::optional<QString> read_box_file(const QString &path, QString *error);

} // namespace velamira
