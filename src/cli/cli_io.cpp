/*
 * Carries the command line's bytes in and out, and turns system errors into messages on standard
 * error. Input comes either whole and decoded through read_input, or raw in pieces through Input,
 * which must be opened first. Output failures are remembered for the whole process: after the
 * first, write_out does nothing more. Since standard output is buffered, a failure may show only
 * in flush_out, so its result is needed before output counts as written.
 */
#include "cli_io.h"

#include "base/file_error.h"
#include "recognition/import_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velamira::cli {

namespace {

// Zero means no failure so far; the first reason is kept, so later errors cannot hide it.
int output_errno = 0; // the reason of the first failed write
bool output_failure_reported = false;

QString reason(int error, FileAccess access)
{
    const QString known = romanian_error_reason(error, access);
    // Errors without a Romanian wording fall back to the system's own text, which comes in the
    // local encoding.
    return known.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : known;
}

const QString STDIN_UNREADABLE = QStringLiteral("Nu pot citi intrarea standard: %1");

} // namespace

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
        report_error(STDIN_UNREADABLE.arg(device_error_reason(in, FileAccess::read)));
        return std::nullopt;
    }
    const QByteArray bytes = in.readAll();
    // readAll returns whatever it got before an error, so only this check tells a broken read from
    // a short input.
    if (in.error() != QFileDevice::NoError) {
        report_error(STDIN_UNREADABLE.arg(device_error_reason(in, FileAccess::read)));
        return std::nullopt;
    }
    return decode_import_text(bytes);
}

bool Input::open(const QString &path)
{
    path_ = path;
    if (path == u"-") {
        fd_ = 0;
        return true;
    }
    file_.setFileName(path);
    // Unbuffered, because read_some reads from the descriptor directly and QFile must not hold
    // bytes back in a buffer of its own.
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        report_error(
            QStringLiteral("Nu pot citi fișierul „%1”: %2")
                .arg(path, file_error_reason(path, FileAccess::read, file_.errorString())));
        return false;
    }
    // The descriptor still belongs to file_, which closes it; it is valid only while file_ stays
    // open.
    fd_ = file_.handle();
    return true;
}

qint64 Input::read_some(char *data, qint64 size)
{
    // A plain read returns what a pipe holds at once; QFile would wait for
    // the whole size.
    for (;;) {
#ifdef _WIN32
        // _read takes an unsigned int count, so a request is capped at 1 GiB: asking for 3 GiB
        // returns at most 1, and the caller reads on.
        const qint64 got = _read(fd_, data, unsigned(qMin<qint64>(size, 1 << 30)));
#else
        const qint64 got = ::read(fd_, data, size_t(size));
#endif
        if (got >= 0)
            return got;
        // A signal arrived before any byte was read; nothing is lost, so the read is simply
        // repeated.
        if (errno == EINTR)
            continue;
        const QString what = path_ == u"-" ? QStringLiteral("intrarea standard")
                                           : QStringLiteral("fișierul „%1”").arg(path_);
        report_error(
            QStringLiteral("Nu pot citi %1: %2").arg(what, reason(errno, FileAccess::read)));
        return -1;
    }
}

bool write_out(std::string_view text)
{
    if (output_errno != 0)
        return false;
    // Cleared first so that an older error is not taken for this one. If the write fails without
    // setting errno, EIO stands in, because output_errno must be non-zero to mark the failure.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        output_errno = errno != 0 ? errno : EIO;
    return output_errno == 0;
}

bool flush_out()
{
    errno = 0;
    // ferror also catches a stream error that the flush itself does not return.
    if (output_errno == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        output_errno = errno != 0 ? errno : EIO;
    if (output_errno != 0 && !output_failure_reported) {
        output_failure_reported = true;
        report_error(QStringLiteral("Nu pot scrie ieșirea: %1")
                         .arg(reason(output_errno, FileAccess::write)));
    }
    return output_errno == 0;
}

void report_error(const QString &message)
{
    const QByteArray line = "velamira-cli: " + message.toUtf8() + '\n';
    // The line is built whole and handed over in one call, so the prefix and the message stay
    // together.
    std::fwrite(line.constData(), 1, line.size(), stderr);
}

} // namespace velamira::cli
