#pragma once
// Discovered points into the session's rows: what the bulk box's import and
// the file import do once they have their text, without a window.
#include "points/add_points.h"
#include "points/session.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace velamira {

// The points of `text`, as entered into the bulk box (see clean_entered_text),
// discovered in the session's source system and added by add_points. Returns
// add_points' summary: no point added, with the rows unchanged, when the text
// holds none; the lines that held no point are counted as skipped. Nothing
// is added either, with the rows the table would have in `rows_refused`,
// when more than `row_limit` rows would hold a point.
AddSummary import_text_into_session(Session &session, QStringView text,
                                    std::size_t row_limit = SIZE_MAX);

// The text of the file at `path` as the bulk box takes it: decoded as
// read_import_file does, and refused, with the user's message in `*error`,
// when it cannot be read or has a line too long for the box.
std::optional<QString> read_box_file(const QString &path, QString *error);

} // namespace velamira
