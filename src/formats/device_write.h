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

// Creates or empties the file at `path`, runs `write` on it, then flushes and
// closes it. Any failure returns false with a message that names the path.
// A plain file on purpose, not save-to-temporary-and-rename: run as root, the
// rename would replace device nodes such as /dev/full with regular files.
bool write_to_path(const QString &path, const std::function<bool(QIODevice *, QString *)> &write,
                   QString *error);

} // namespace velamira
