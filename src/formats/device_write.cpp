/*
 * Carries bytes to a QIODevice and turns each failure it detects into a false result with a
 * message. write_to_path picks between opening the target itself and going through QSaveFile. Both
 * routes pass the open device to the caller's callback and then flush, because buffered bytes can
 * still fail there. The callback's own message is used only when the file object holds no error.
 */
#include "formats/device_write.h"

#include "base/file_error.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

namespace velamira {

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

static QString reason(const QIODevice *device)
{
    return device_error_reason(*device, FileAccess::write);
}

static QString reason(const QString &path, const QFileDevice &file)
{
    return file_error_reason(path, FileAccess::write, file.errorString());
}

bool write_all(QIODevice *device, QByteArrayView bytes, QString *error)
{
    if (!device || !device->isWritable())
        return fail(error, QStringLiteral("Fișierul nu este deschis pentru scriere."));
    qint64 done = 0;
    // write() may take fewer bytes than offered: if 4 of 10 are taken, the next call offers 6 from
    // offset 4. Empty input succeeds without a write.
    while (done < bytes.size()) {
        const qint64 n = device->write(bytes.constData() + done, bytes.size() - done);
        // Zero also counts as failure; otherwise a device that accepts nothing would keep the loop
        // running.
        if (n <= 0)
            return fail(error, QStringLiteral("Scrierea a eșuat: %1").arg(reason(device)));
        done += n;
    }
    return true;
}

bool finish_device(QIODevice *device, QString *error)
{
    auto *file = qobject_cast<QFileDevice *>(device);
    if (file && (!file->flush() || file->error() != QFileDevice::NoError))
        return fail(error, QStringLiteral("Scrierea a eșuat: %1").arg(reason(device)));
    return true;
}

static bool write_in_place(const QString &path,
                           const std::function<bool(QIODevice *, QString *)> &write, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error,
                    QStringLiteral("Nu pot crea fișierul „%1”: %2").arg(path, reason(path, file)));
    // Collected apart from *error, so the final message can wrap it with the path.
    QString inner;
    const bool ok = write(&file, &inner) && file.flush();
    // close() clears an earlier error when it has nothing left to flush, so
    // the reason is taken first.
    QString why = file.error() != QFileDevice::NoError ? reason(path, file) : inner;
    file.close();
    // A failing close turns a so far good write into a failure; if ok was already false, the
    // earlier reason stands.
    if (ok && file.error() != QFileDevice::NoError)
        why = reason(path, file);
    else if (ok)
        return true;
    return fail(error, QStringLiteral("Nu pot scrie fișierul „%1”: %2").arg(path, why));
}

static bool write_replacing(const QString &path,
                            const std::function<bool(QIODevice *, QString *)> &write,
                            QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error,
                    QStringLiteral("Nu pot crea fișierul „%1”: %2").arg(path, reason(path, file)));
    QString inner;
    if (!write(&file, &inner) || !file.flush()) {
        // Taken before cancelWriting(), which sets an error of its own.
        const QString why = file.error() != QFileDevice::NoError ? reason(path, file) : inner;
        file.cancelWriting();
        return fail(error, QStringLiteral("Nu pot scrie fișierul „%1”: %2").arg(path, why));
    }
    if (!file.commit())
        return fail(error,
                    QStringLiteral("Nu pot scrie fișierul „%1”: %2").arg(path, reason(path, file)));
    return true;
}

bool write_to_path(const QString &path, const std::function<bool(QIODevice *, QString *)> &write,
                   QString *error)
{
    if (!written_through_temporary(path))
        return write_in_place(path, write, error);
    return write_replacing(path, write, error);
}

bool written_through_temporary(const QString &path)
{
    const QFileInfo info(path);
    // A directory exists but is no regular file, so it takes the direct route, where open() fails.
    return !info.exists() || info.isFile();
}

} // namespace velamira
