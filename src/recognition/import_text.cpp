#include "recognition/import_text.h"

#include "formats/file_error.h"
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
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++number;
        start = i + 1;
    }
    return std::nullopt;
}

QString long_line_message(const QString &what, const LongLine &line)
{
    return QStringLiteral("%1 are pe rândul %2 %3 de caractere; caseta de import primește rânduri "
                          "de cel mult %4 de caractere (o linie = un punct).")
        .arg(what)
        .arg(line.number)
        .arg(line.length)
        .arg(BOX_LINE_LIMIT);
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
    const QString too_large =
        QStringLiteral("Fișierul „%1” este prea mare pentru caseta de import (peste %2 MB).")
            .arg(path)
            .arg(limit / (1024 * 1024));
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    if (!file.isSequential() && file.size() > limit)
        return fail(too_large);
    // A pipe or device has no size to check first, and may never end.
    QByteArray bytes;
    for (;;) {
        const QByteArray piece = file.read(limit + 1 - bytes.size());
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > limit)
            return fail(too_large);
    }
    if (file.error() != QFileDevice::NoError)
        return unreadable();
    return bytes;
}

} // namespace velamira
