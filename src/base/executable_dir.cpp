/*
 * Finds the program's folder through Qt when an application object exists, otherwise by asking the
 * system directly.
 */
#include "base/executable_dir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <iterator>
#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace velamira {

QString executable_dir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#if defined(Q_OS_WIN)
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    // A length equal to the buffer's size means the path was cut short, so it counts as a failure.
    if (length == 0 || length >= std::size(path))
        return {};
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#else
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
#endif
}

} // namespace velamira
