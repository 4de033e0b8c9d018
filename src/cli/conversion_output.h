#pragma once
// Where the outcome of converting a text goes while the points are converted:
// the lines of a TXT or CSV output, and the lines that tell which points
// failed. Neither is held whole in memory: a text of 256 MiB can make
// gigabytes of either.
#include "base/spool.h"
#include "recognition/convert_text.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstddef>

namespace velamira::cli {

// The lines of a TXT or CSV output, after its header: written straight into
// a file that is dropped when the conversion fails, else (standard output, a
// pipe) held until the conversion has ended well, so that a text refused
// halfway writes nothing there.
class LineOutput {
public:
    // `file`, when given, takes the lines as they come; it must be seekable,
    // for a conversion that starts over.
    explicit LineOutput(QByteArray header, QIODevice *file = nullptr);

    // False, with the reason in error(), when the lines cannot be written.
    bool write(QByteArray &&lines);
    // The lines written so far are to be forgotten.
    void restart();
    // Writes the header and the lines held to `device` (the file given
    // first, or another), and pushes everything there.
    bool finish(QIODevice *device);
    const QString &error() const { return error_; }

private:
    QByteArray header_;
    QIODevice *file_;
    qint64 end_ = 0; // of what was written to the file
    Spool held_;
    QString error_;
};

// The "linia N: reason" lines of the points that failed, in line order.
class FailureLines {
public:
    void add(const std::vector<LineFailure> &failures);
    void add(const QString &line);
    std::size_t count() const { return count_; }
    void clear();
    // Writes them to standard error.
    void print() const;

private:
    std::size_t count_ = 0;
    Spool lines_;
    // The wording of the last reason met: failures in a row mostly share it.
    QString reason_;
    QByteArray worded_;
};

} // namespace velamira::cli
