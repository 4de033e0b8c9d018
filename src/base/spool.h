#pragma once
// Bytes gathered in order and read back later, held in memory up to a limit
// and beyond it in a temporary file: what the command line makes of a large
// text (output lines, error lines, packed results) is kept out of memory.
#include <QByteArray>
#include <QByteArrayView>
#include <QTemporaryFile>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velamira {

class Spool {
public:
    // Memory a spool holds before it moves to a temporary file.
    static constexpr qsizetype DEFAULT_MEMORY = 32 << 20;

    explicit Spool(qsizetype memory_limit = DEFAULT_MEMORY) : limit_(memory_limit) {}
    Spool(const Spool &) = delete;
    Spool &operator=(const Spool &) = delete;

    // Appends `bytes` (emptied). A temporary file that cannot be made or
    // written leaves the bytes in memory, where they are kept then.
    void append(QByteArray &&bytes);
    void append(QByteArrayView bytes) { append(bytes.toByteArray()); }

    qint64 size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Whether some of the bytes went to the temporary file.
    bool in_file() const { return file_bytes_ > 0; }

    // The bytes at [offset, offset + length), within what was appended:
    // without a copy when one append in memory holds them (valid until the
    // spool changes), else read. Safe from several threads at once while
    // nothing is appended. Empty when the temporary file cannot be read.
    QByteArray read(qint64 offset, qsizetype length) const;

    // Passes everything appended, in order and in pieces, to `take`; stops
    // and returns false when `take` does (or the temporary file cannot be
    // read back).
    bool write_to(const std::function<bool(QByteArrayView)> &take) const;

    // Forgets everything.
    void clear();

private:
    void move_to_file();
    QByteArray read_file(qint64 offset, qsizetype length) const;

    qsizetype limit_;
    qint64 size_ = 0;
    // The first file_bytes_ bytes are in the file, the rest in memory: the
    // pieces as appended and where each starts.
    qint64 file_bytes_ = 0;
    std::vector<QByteArray> pieces_;
    std::vector<qint64> starts_;
    std::unique_ptr<QTemporaryFile> file_;
    bool file_failed_ = false;      // then everything after it stays in memory
    mutable std::mutex file_mutex_; // reads seek the one file
};

} // namespace velamira
