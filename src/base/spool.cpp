/*
 * Appended pieces queue in memory until their total passes the limit, then all of them go to the
 * end of the temporary file together and the queue starts empty again. A read may therefore span
 * the file and several pieces, so the first queued piece has to start exactly where the file's
 * part ends. The mutex covers the file's position alone, while the counters and the queue rely on
 * callers not changing the spool during a read.
 */
#include "base/spool.h"

#include <QDir>
#include <algorithm>

namespace velamira {

namespace {

// The pieces the file is read back in.
constexpr qsizetype READ_BLOCK = 1 << 20;

} // namespace

void Spool::append(QByteArray &&bytes)
{
    if (bytes.isEmpty())
        return;
    // Taken before size_ grows, so it is the offset of this piece's first byte.
    starts_.push_back(size_);
    size_ += bytes.size();
    pieces_.push_back(std::exchange(bytes, {}));
    // Only the bytes still in memory count: with a limit of 32 MiB, pieces of 20 and 13 MiB both
    // move when the second arrives.
    if (!file_failed_ && size_ - file_bytes_ > limit_)
        move_to_file();
}

void Spool::move_to_file()
{
    std::lock_guard lock(file_mutex_);
    if (!file_) {
        file_ = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                 QStringLiteral("/velamira-XXXXXX.tmp"));
        if (!file_->open()) {
            file_.reset();
            file_failed_ = true;
            return;
        }
    }
    qint64 written = file_bytes_;
    if (!file_->seek(file_bytes_)) {
        file_failed_ = true;
        return;
    }
    for (const QByteArray &piece : pieces_) {
        if (file_->write(piece) != piece.size()) {
            // What did not fit stays in memory, after what did.
            file_->resize(file_bytes_);
            file_failed_ = true;
            return;
        }
        written += piece.size();
    }
    if (!file_->flush()) {
        file_->resize(file_bytes_);
        file_failed_ = true;
        return;
    }
    // Advanced only after every write and the flush succeeded. The early returns leave this count
    // and the pieces untouched, so each byte is still found in one place.
    file_bytes_ = written;
    pieces_.clear();
    starts_.clear();
}

QByteArray Spool::read_file(qint64 offset, qsizetype length) const
{
    // Seek and read must stay one step, or another thread could move the position between them.
    // The mutex is not recursive, so no caller may hold it.
    std::lock_guard lock(file_mutex_);
    QByteArray out(length, Qt::Uninitialized);
    if (!file_->seek(offset) || file_->read(out.data(), length) != length)
        return {};
    return out;
}

QByteArray Spool::read(qint64 offset, qsizetype length) const
{
    if (length <= 0 || offset < 0 || offset + length > size_)
        return {};
    if (offset + length <= file_bytes_)
        return read_file(offset, length);
    QByteArray out;
    if (offset < file_bytes_) {
        out = read_file(offset, qsizetype(file_bytes_ - offset));
        if (out.isEmpty())
            return {};
        length -= out.size();
        offset = file_bytes_;
    }
    // The last piece starting at or before `offset`. With starts 100 and 150, offset 149 gives
    // piece 0 at 49, and offset 150 gives piece 1 at 0.
    auto piece =
        std::size_t(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
    qsizetype at = qsizetype(offset - starts_[piece]);
    if (out.isEmpty() && at + length <= pieces_[piece].size())
        return QByteArray::fromRawData(pieces_[piece].constData() + at, length);
    while (length > 0) {
        const qsizetype n = std::min(length, pieces_[piece].size() - at);
        out.append(pieces_[piece].constData() + at, n);
        length -= n;
        at = 0;
        ++piece;
    }
    return out;
}

bool Spool::write_to(const std::function<bool(QByteArrayView)> &take) const
{
    for (qint64 at = 0; at < file_bytes_; at += READ_BLOCK) {
        const QByteArray block =
            read_file(at, qsizetype(std::min<qint64>(READ_BLOCK, file_bytes_ - at)));
        if (block.isEmpty() || !take(block))
            return false;
    }
    for (const QByteArray &piece : pieces_) {
        if (!take(piece))
            return false;
    }
    return true;
}

void Spool::clear()
{
    std::lock_guard lock(file_mutex_);
    size_ = 0;
    file_bytes_ = 0;
    pieces_.clear();
    starts_.clear();
    // The file object stays, and the next move writes it again from offset 0.
    if (file_)
        file_->resize(0);
}

} // namespace velamira
