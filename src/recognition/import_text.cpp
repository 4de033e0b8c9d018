/*
 * Reads a file into bytes under a size limit, decodes it to text, and measures lines the way the
 * bulk box splits them. Reading and decoding are separate steps, so bytes can also be had
 * undecoded. The two line scanners must agree on what ends a line, or line numbers and line counts
 * would drift apart. The remaining functions word the refusals.
 */
#include "recognition/import_text.h"

#include "base/counted.h"
#include "base/file_error.h"
#include "points/table_rows.h"
#include "recognition/text_decode.h"

#include <QFile>

namespace velamira {

std::optional<LongLine> first_line_longer_than(QStringView text, qsizetype limit)
{
    qint64 number = 1;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        const char16_t c = i < n ? text[i].unicode() : u'\n';
        if (c != u'\n' && c != u'\r' && c != 0x2029)
            continue;
        if (i - start > limit)
            return LongLine{number, i - start};
        // Steps over the LF of a CR LF pair, which would otherwise count as an extra empty line
        // and shift every later number.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++number;
        start = i + 1;
    }
    return std::nullopt;
}

qsizetype box_line_count(QStringView text)
{
    qsizetype lines = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\n' && c != u'\r' && c != 0x2029)
            continue;
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++lines;
    }
    // Empty text is treated as already ended and gives 0 lines; "a\n" gives 1, and "a\nb" gives 1
    // + 1 = 2.
    const char16_t last = n > 0 ? text[n - 1].unicode() : u'\n';
    return lines + (last != u'\n' && last != u'\r' && last != 0x2029 ? 1 : 0);
}

QString too_many_lines_message(const QString &what, qsizetype lines)
{
    const auto in_lines = [](qint64 n) {
        return counted(n, QStringLiteral("linie"), QStringLiteral("linii"));
    };
    return QStringLiteral("%1 %2; caseta și tabelul țin cel mult %3 (o linie = un punct). "
                          "Împarte punctele în mai multe fișiere sau convertește-le cu "
                          "velamira-cli convert, care nu are această limită.")
        .arg(what, in_lines(lines), in_lines(TABLE_ROW_LIMIT));
}

static QString characters(qint64 n)
{
    return counted(n, QStringLiteral("caracter"), QStringLiteral("caractere"));
}

QString long_line_message(const QString &whose, const LongLine &line)
{
    // The texts go in through one arg call, so a percent sign followed by a digit in `whose` is
    // not taken for a placeholder.
    return QStringLiteral("Rândul %1 %2 are %3; un rând poate avea cel mult %4 "
                          "(o linie = un punct).")
        .arg(line.number)
        .arg(whose, characters(line.length), characters(BOX_LINE_LIMIT));
}

QString too_large_message(const QString &what, qint64 limit)
{
    return QStringLiteral("%1 este prea mare: se pot citi cel mult %2 MiB.")
        .arg(what)
        .arg(limit >> 20);
}

QString decode_import_text(const QByteArray &bytes)
{
    QString text;
    TextDecoder().decode(bytes, true, text);
    return text;
}

std::optional<QString> read_import_file(const QString &path, QString *error, qint64 limit)
{
    const std::optional<QByteArray> bytes = read_import_bytes(path, error, limit);
    if (!bytes)
        return std::nullopt;
    return decode_import_text(*bytes);
}

std::optional<QByteArray> read_import_bytes(const QString &path, QString *error, qint64 limit)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QFile file(path);
    auto unreadable = [&] {
        return fail(QStringLiteral("Nu pot citi fișierul „%1”: %2")
                        .arg(path, file_error_reason(path, FileAccess::read, file.errorString())));
    };
    const QString too_large = too_large_message(QStringLiteral("Fișierul „%1”").arg(path), limit);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    if (!file.isSequential() && file.size() > limit)
        return fail(too_large);
    // A pipe or device has no size to check first, and may never end.
    QByteArray bytes;
    for (;;) {
        // Asks for at most one byte beyond the limit, enough to prove the input too large without
        // reading the rest. With limit 10 and 4 bytes held, it asks for 7.
        const QByteArray piece = file.read(limit + 1 - bytes.size());
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > limit)
            return fail(too_large);
    }
    // An empty read means either the end or a failure, so the error state decides whether the
    // bytes gathered are the whole file.
    if (file.error() != QFileDevice::NoError)
        return unreadable();
    return bytes;
}

} // namespace velamira
