#include "cli_io.h"

#include "recognition/import_text.h"

#include <QFile>
#include <cstdio>

namespace velamira::cli {

std::optional<QString> read_input(const QString &path)
{
    if (path != u"-") {
        QString error;
        std::optional<QString> text = read_import_file(path, &error);
        if (!text)
            report_error(error);
        return text;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        report_error(QStringLiteral("cannot read standard input: %1").arg(in.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        report_error(QStringLiteral("cannot read standard input: %1").arg(in.errorString()));
        return std::nullopt;
    }
    return decode_import_text(bytes);
}

void write_out(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void report_error(const QString &message)
{
    const QByteArray line = "velamira-cli: " + message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, line.size(), stderr);
}

} // namespace velamira::cli
