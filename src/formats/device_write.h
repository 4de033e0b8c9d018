#pragma once
// Writing finished bytes to a device or a file and telling whether they all
// arrived. Shared by the exporters so that none reports a partial file as saved.
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <functional>

namespace velamira {

// Sets *error to `message` when error is not null; returns false.
bool fail(QString *error, const QString &message);

// Writes all of `bytes` to `device` (open for writing). On failure returns
// false with a message in *error (error may be null).
bool write_all(QIODevice *device, QByteArrayView bytes, QString *error);

// After the last write_all: pushes the buffered bytes of a file device to the
// system, where a full disk shows. Other devices have nothing to push.
bool finish_device(QIODevice *device, QString *error);

// Writes the file at `path` with `write`, then flushes and closes it. Any
// failure returns false with a message that names the path.
// A regular file (or a new one) is written to a temporary file beside it and
// renamed over it only when complete, so a failed save never destroys the
// file that was there. Anything else at that path (a device such as
// /dev/stdout, a pipe) is written directly: a rename would replace the device
// node with a regular file.
bool write_to_path(const QString &path, const std::function<bool(QIODevice *, QString *)> &write,
                   QString *error);

// Whether write_to_path writes `path` through a temporary file: a regular
// file, or none yet.
bool written_through_temporary(const QString &path);

} // namespace velamira
