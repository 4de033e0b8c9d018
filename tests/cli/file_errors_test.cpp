// Files that cannot be read or written, each cause made real for one run of
// velamira-cli: no permission (the run as another user), a read-only or full
// disk (a small file system mounted for the run alone) and a file size limit.
#include "cli_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace velamira {
namespace {

// What a run's set-up ends with when this machine cannot make the cause.
constexpr int CANNOT_SET_UP = 77;
constexpr uid_t NOBODY = 65534;

// Runs velamira-cli after `set_up` has run in its process, before the program starts.
CliRun run_cli_after(const std::function<void()> &set_up, const QStringList &args)
{
    QProcess process;
    process.setChildProcessModifier(set_up);
    process.start(QStringLiteral(VELAMIRA_CLI), args);
    // Another user may have no way to the program through this checkout's folders.
    if (!process.waitForStarted())
        return {CANNOT_SET_UP, {}, {}};
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// A file system of its own on `folder`, seen by this process alone.
void mount_private(const QByteArray &folder, unsigned long flags, const char *options)
{
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.constData(), "tmpfs", flags, options) != 0)
        _exit(CANNOT_SET_UP);
}

void become_nobody()
{
    if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
        _exit(CANNOT_SET_UP);
}

class CliFileErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Others may pass through the folder and read the input, not write.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                              QFileDevice::ExeOther);
        QByteArray points;
        for (int i = 0; i < 500; ++i)
            points += "P" + QByteArray::number(i) + " 46.5 26.9 " + QByteArray::number(i) + "\n";
        input = write("puncte.txt", points);
        QFile::setPermissions(input, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    QString write(const char *name, const QByteArray &bytes) const
    {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir dir;
    QString input;
};

TEST_F(CliFileErrors, EachCauseIsToldInRomanian)
{
    const QString secret = write("secret.txt", "P1 46.5 26.9\n");
    QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString ro = dir.filePath("ro"), full = dir.filePath("plin");
    ASSERT_TRUE(QDir().mkpath(ro) && QDir().mkpath(full));
    const QByteArray ro_native = QFile::encodeName(ro), full_native = QFile::encodeName(full);
    const QStringList convert = {"convert", "--to", "stereo70"};

    struct Case {
        const char *what;
        std::function<void()> set_up;
        QStringList args;
        QString err;
    };
    const Case cases[] = {
        {"missing file",
         [] {},
         {"discover", "--mode", "wgs84", dir.filePath("lipsa.txt")},
         QStringLiteral("Nu pot citi fișierul „%1”: fișierul nu există")
             .arg(dir.filePath("lipsa.txt"))},
        {"a folder",
         [] {},
         {"discover", "--mode", "wgs84", ro},
         QStringLiteral("Nu pot citi fișierul „%1”: este un folder, nu un fișier").arg(ro)},
        {"no permission to read",
         become_nobody,
         {"discover", "--mode", "wgs84", secret},
         QStringLiteral("Nu pot citi fișierul „%1”: lipsește permisiunea de citire").arg(secret)},
        {"no permission to read, convert", become_nobody, convert + QStringList{secret},
         QStringLiteral("Nu pot citi fișierul „%1”: lipsește permisiunea de citire").arg(secret)},
        {"no permission to write", become_nobody,
         convert + QStringList{"-o", dir.filePath("a.txt"), input},
         QStringLiteral("Nu pot crea fișierul „%1”: lipsește permisiunea de scriere")
             .arg(dir.filePath("a.txt"))},
        {"read-only disk", [&] { mount_private(ro_native, MS_RDONLY, "size=64k"); },
         convert + QStringList{"-o", ro + "/a.txt", input},
         QStringLiteral("Nu pot crea fișierul „%1”: discul poate fi doar citit, nu și scris")
             .arg(ro + "/a.txt")},
        {"full disk", [&] { mount_private(full_native, 0, "size=4k"); },
         convert + QStringList{"-o", full + "/a.txt", input},
         QStringLiteral("Nu pot scrie fișierul „%1”: discul este plin").arg(full + "/a.txt")},
        {"file size limit",
         [] {
             std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the program
             const rlimit limit{4096, 4096};
             if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                 _exit(CANNOT_SET_UP);
         },
         convert + QStringList{"-o", dir.filePath("mare.txt"), input},
         QStringLiteral("Nu pot scrie fișierul „%1”: fișierul ar depăși mărimea permisă pe acest "
                        "disc")
             .arg(dir.filePath("mare.txt"))},
    };
    QStringList not_made;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = run_cli_after(c.set_up, c.args);
        if (r.status == CANNOT_SET_UP) {
            not_made << QString::fromUtf8(c.what);
            continue;
        }
        EXPECT_NE(r.status, 0);
        // convert names itself after the program's name.
        EXPECT_TRUE(r.err.endsWith((": " + c.err + "\n").toUtf8())) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("velamira-cli: ")) << r.err.toStdString();
    }
    if (!not_made.isEmpty())
        GTEST_SKIP() << "causes this machine cannot make: " << not_made.join(", ").toStdString();
}

} // namespace
} // namespace velamira
