/*
 * Conversion lines go either directly to a seekable file or into a spool that is emptied to a
 * device at the end, and failure lines gather in a spool of their own until printed. The first
 * error text is kept and makes each later write or finish return false, so a caller may check
 * late. A restart drops the lines but keeps the header.
 */
#include "conversion_output.h"

#include "formats/device_write.h"
#include "points/transformation.h"

#include <QFileDevice>
#include <cstdio>
#include <utility>

namespace velamira::cli {

LineOutput::LineOutput(QByteArray header, QIODevice *file) : header_(std::move(header)), file_(file)
{
    // In file mode the header goes out at once; without a file it waits for finish().
    if (file_ && write_all(file_, header_, &error_))
        end_ = header_.size();
}

bool LineOutput::write(QByteArray &&lines)
{
    if (!error_.isEmpty())
        return false;
    if (!file_) {
        held_.append(std::move(lines));
        return true;
    }
    if (!write_all(file_, lines, &error_))
        return false;
    end_ += lines.size();
    return true;
}

void LineOutput::restart()
{
    held_.clear();
    if (file_ && error_.isEmpty()) {
        // Back to just after the header. The old lines stay in the file and are overwritten, and
        // finish() cuts what remains.
        end_ = header_.size();
        if (!file_->seek(end_))
            fail(&error_, QStringLiteral("Scrierea a eșuat: %1").arg(file_->errorString()));
    }
}

bool LineOutput::finish(QIODevice *device)
{
    if (!error_.isEmpty())
        return false;
    if (device == file_) {
        // A conversion started over may have written less the second time.
        auto *file = qobject_cast<QFileDevice *>(file_);
        // If the first run reached byte 900 and the second ended at 600, the last 300 bytes are
        // stale and are cut here.
        if (file && file->size() > end_ && !file->resize(end_))
            return fail(&error_, QStringLiteral("Scrierea a eșuat: %1").arg(file->errorString()));
        return finish_device(file_, &error_);
    }
    return write_all(device, header_, &error_) && held_.write_to([&](QByteArrayView bytes) {
        return write_all(device, bytes, &error_);
    }) && finish_device(device, &error_);
}

void FailureLines::add(const std::vector<LineFailure> &failures)
{
    QByteArray lines;
    for (const LineFailure &f : failures) {
        // The wording is worked out again only when the reason changes; the empty check covers the
        // very first failure, whose reason could equal the initial empty one.
        if (f.reason != reason_ || worded_.isEmpty()) {
            reason_ = f.reason;
            worded_ = command_line_wording(f.reason).toUtf8();
        }
        lines.append("linia ");
        lines.append(QByteArray::number(f.line));
        lines.append(": ");
        lines.append(worded_);
        lines.append('\n');
    }
    count_ += failures.size();
    lines_.append(std::move(lines));
}

void FailureLines::add(const QString &line)
{
    ++count_;
    lines_.append(QByteArray(line.toUtf8() + '\n'));
}

// The remembered wording may stay, since it is tied to its reason and not to the lines.
void FailureLines::clear()
{
    count_ = 0;
    lines_.clear();
}

void FailureLines::print() const
{
    lines_.write_to([](QByteArrayView bytes) {
        std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stderr);
        // A failed write to standard error does not stop the rest.
        return true;
    });
}

} // namespace velamira::cli
