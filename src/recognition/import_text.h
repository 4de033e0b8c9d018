#pragma once
// Reading an imported coordinate file as text.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace velamira {

// The largest file the bulk box takes: more text would freeze the window.
inline constexpr qint64 IMPORT_FILE_LIMIT = 64 * 1024 * 1024;

// The longest line the bulk box takes, in UTF-16 units. The box lays out a
// line whole: one of 16 million characters froze the window for a minute,
// while a line of points is never a hundred characters long.
inline constexpr qsizetype BOX_LINE_LIMIT = 10000;

// A line too long for the box: its number (from 1) and its length.
struct LongLine {
    qint64 number;
    qsizetype length;
};

// The first line of `text` longer than `limit`, if any. LF, CR, CR LF and
// U+2029 end lines, as they end the box's paragraphs.
std::optional<LongLine> first_line_longer_than(QStringView text, qsizetype limit);

// The lines of `text` as the box counts them: LF, CR, CR LF and U+2029 end
// them, and a text that does not end with one has one more.
qsizetype box_line_count(QStringView text);

// Why a text that would give `lines` lines or rows, more than
// TABLE_ROW_LIMIT (the bulk box takes as many lines as the table takes
// rows), is refused, in the user's words; `what` says what would have them
// ("Fișierul „x” are", "Caseta ar avea").
QString too_many_lines_message(const QString &what, qsizetype lines);

// Why a text with `line` is refused (the window's box and the command line
// take the same lines), in the user's words; `whose` says whose line it is
// ("din fișierul „x”", "din textul lipit").
QString long_line_message(const QString &whose, const LongLine &line);

// Why an input larger than `limit` bytes is refused, whether its size was
// known first or found while reading; `what` names it ("Fișierul „x”",
// "Intrarea standard").
QString too_large_message(const QString &what, qint64 limit);

// `bytes` as the text of a file: UTF-8, UTF-32 when marked, or UTF-16 when
// marked or plainly so, without its byte-order mark, with U+FFFD for what
// can't be decoded and LF for every CR LF and lone CR (see TextDecoder).
QString decode_import_text(const QByteArray &bytes);

// The text of the file at `path`, decoded as above; nothing when the file
// cannot be read or is larger than `limit` bytes, with the reason in `*error`
// when `error` is given.
std::optional<QString> read_import_file(const QString &path, QString *error,
                                        qint64 limit = IMPORT_FILE_LIMIT);

// The bytes of that file, not yet decoded, refused for the same reasons.
std::optional<QByteArray> read_import_bytes(const QString &path, QString *error,
                                            qint64 limit = IMPORT_FILE_LIMIT);

} // namespace velamira
