#pragma once
// Reading an imported coordinate file as text.
#include <QByteArray>
#include <QString>
#include <optional>

namespace velamira {

// `bytes` as UTF-8 text. Every ill-formed sequence becomes one U+FFFD per
// maximal ill-formed part (E2 82 gives one, FF FE gives two), CR LF and a lone
// CR become LF, and a byte-order mark at the start is kept as U+FEFF.
QString decode_import_text(const QByteArray &bytes);

// The text of the file at `path`, decoded as above; nothing when the file
// cannot be read, with the reason in `*error` when `error` is given.
std::optional<QString> read_import_file(const QString &path, QString *error);

} // namespace velamira
