#pragma once
// Device nodes for tests that write to devices. Run as root, a save that
// wrongly renamed a temporary file over /dev/full would replace the system's
// node, so root gets private nodes inside a test folder; other users get the
// ones in /dev, which they cannot replace.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// "null" takes every byte, "full" fails every write with ENOSPC. Empty when
// no usable node can be made (a folder on a file system mounted nodev).
inline QString device_node(const QString &folder, const char *name)
{
    if (::geteuid() != 0)
        return QStringLiteral("/dev/") + QLatin1String(name);
    const unsigned minor = qstrcmp(name, "full") == 0 ? 7 : 3;
    const QString path = QDir(folder).filePath(QLatin1String(name));
    const QByteArray native = QFile::encodeName(path);
    if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
        return {};
    QFile probe(path);
    return probe.open(QIODevice::WriteOnly) ? path : QString();
}
