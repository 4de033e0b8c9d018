#include "base/file_error.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace velamira {

namespace {

// The system's error codes whose texts Qt puts into its error strings, each
// with the errno value it stands for.
struct NativeCode {
    int native;
    int posix;
};

#if defined(Q_OS_WIN)
constexpr NativeCode NATIVE_CODES[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT}, {ERROR_PATH_NOT_FOUND, ENOENT},   {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_WRITE_PROTECT, EROFS},   {ERROR_HANDLE_DISK_FULL, ENOSPC}, {ERROR_DISK_FULL, ENOSPC},
    {ERROR_FILE_TOO_LARGE, EFBIG},
};
#else
constexpr NativeCode NATIVE_CODES[] = {
    {ENOENT, ENOENT}, {EACCES, EACCES}, {EPERM, EPERM}, {EISDIR, EISDIR},
    {ENOSPC, ENOSPC}, {EROFS, EROFS},   {EFBIG, EFBIG}, {EOVERFLOW, EOVERFLOW},
#ifdef EDQUOT
    {EDQUOT, EDQUOT},
#endif
};
#endif

// The errno value whose system text `text` is, or 0. Qt keeps no error code
// with a file, only the system's text for it, which is made the same way.
int code_of(const QString &text)
{
    if (text.isEmpty())
        return 0;
    for (const NativeCode &code : NATIVE_CODES) {
        if (text == qt_error_string(code.native))
            return code.posix;
    }
    return 0;
}

QString parent_of(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// A missing file (reading) or a missing folder (writing) seen on the path.
QString reason_on_path(const QString &path, FileAccess access)
{
    if (path.isEmpty())
        return {};
    if (access == FileAccess::read) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink() ? QString()
                                                 : romanian_error_reason(ENOENT, access);
    }
    const QFileInfo folder(parent_of(path));
    if (!folder.exists())
        return QStringLiteral("folderul „%1” nu există")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("„%1” nu este un folder")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    return {};
}

} // namespace

QString romanian_error_reason(int code, FileAccess access)
{
    const bool read = access == FileAccess::read;
    switch (code) {
    case ENOENT:
        return read ? QStringLiteral("fișierul nu există")
                    : QStringLiteral("folderul în care trebuie scris nu există");
    case EACCES:
    case EPERM:
        return read ? QStringLiteral("lipsește permisiunea de citire")
                    : QStringLiteral("lipsește permisiunea de scriere");
    case EISDIR: return QStringLiteral("este un folder, nu un fișier");
    case ENOSPC: return QStringLiteral("discul este plin");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("s-a atins limita de spațiu pe disc a utilizatorului");
#endif
    case EROFS: return QStringLiteral("discul poate fi doar citit, nu și scris");
    case EFBIG:
    case EOVERFLOW:
        return read ? QStringLiteral("fișierul este prea mare")
                    : QStringLiteral("fișierul ar depăși mărimea permisă pe acest disc");
    default: return {};
    }
}

QString file_error_reason(const QString &path, FileAccess access, const QString &system_text)
{
    // Qt words a folder in the file's place in texts of its own.
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return romanian_error_reason(EISDIR, access);
    const int code = code_of(system_text);
    // A missing file or folder is named from the path, which tells which.
    if (code == 0 || code == ENOENT) {
        if (const QString reason = reason_on_path(path, access); !reason.isEmpty())
            return reason;
    }
    if (code != 0)
        return romanian_error_reason(code, access);
    return system_text.isEmpty() ? QStringLiteral("eroare necunoscută") : system_text;
}

QString device_error_reason(const QIODevice &device, FileAccess access)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    return file_error_reason(file ? file->fileName() : QString(), access, device.errorString());
}

} // namespace velamira
