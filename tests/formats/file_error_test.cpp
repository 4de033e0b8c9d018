// Why a file could not be read or written: the common causes in Romanian,
// from the error code, from the system's text and from real failures.
#include "base/file_error.h"
#include "formats/device_write.h"
#include "recognition/import_text.h"

#include "device_nodes.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace velamira;

namespace {

// These reasons stand in the table below and in the real failures, so both tests ask for the same
// wording.
const QString MISSING_FILE = QStringLiteral("fișierul nu există");
const QString A_FOLDER = QStringLiteral("este un folder, nu un fișier");
const QString DISK_FULL = QStringLiteral("discul este plin");
const QString TOO_LARGE_TO_WRITE =
    QStringLiteral("fișierul ar depăși mărimea permisă pe acest disc");

// One row: an errno value, the access that met it, and the reason expected, which is left empty
// where romanian_error_reason should give nothing.
struct CodeCase {
    int code;
    FileAccess access;
    QString reason;
};

// The access matters as much as the code. ENOENT on reading means the file itself is missing, but
// on writing the file would be created, so it is the folder that is missing.
const CodeCase CODE_CASES[] = {
    {ENOENT, FileAccess::read, MISSING_FILE},
    {ENOENT, FileAccess::write, "folderul în care trebuie scris nu există"},
    {EACCES, FileAccess::read, "lipsește permisiunea de citire"},
    {EPERM, FileAccess::read, "lipsește permisiunea de citire"},
    {EACCES, FileAccess::write, "lipsește permisiunea de scriere"},
    {EPERM, FileAccess::write, "lipsește permisiunea de scriere"},
    {EISDIR, FileAccess::read, A_FOLDER},
    {EISDIR, FileAccess::write, A_FOLDER},
    {ENOSPC, FileAccess::write, DISK_FULL},
    {EDQUOT, FileAccess::write, "s-a atins limita de spațiu pe disc a utilizatorului"},
    {EROFS, FileAccess::write, "discul poate fi doar citit, nu și scris"},
    {EFBIG, FileAccess::write, TOO_LARGE_TO_WRITE},
    {EFBIG, FileAccess::read, "fișierul este prea mare"},
    {EOVERFLOW, FileAccess::read, "fișierul este prea mare"},
    // Causes without a Romanian reason keep the system's text.
    {EIO, FileAccess::read, {}},
    {EMFILE, FileAccess::write, {}},
    {0, FileAccess::read, {}},
};

TEST(FileErrorReason, EachCommonCauseHasItsRomanianReason)
{
    for (const CodeCase &c : CODE_CASES) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(romanian_error_reason(c.code, c.access), c.reason);
        // Qt keeps only the system's text of an error: the text tells the cause.
        const QString system = qt_error_string(c.code);
        // The second lookup gets only the text, so ENOENT's system text must lead to the table's
        // reason, while EIO's must come back unchanged.
        const QString expected = c.reason.isEmpty() ? system : c.reason;
        // Code 0 is no error, so its text names no cause to look up.
        if (c.code != 0) {
            EXPECT_EQ(file_error_reason({}, c.access, system), expected);
        }
    }
    // With no text at all there is still something to show, and a text that matches no known cause
    // passes through as it is.
    EXPECT_EQ(file_error_reason({}, FileAccess::read, {}), "eroare necunoscută");
    EXPECT_EQ(file_error_reason({}, FileAccess::write, "Stale file handle"), "Stale file handle");
}

// Real failures on this machine. Permissions and read-only disks are caused
// in a child process (tests/cli), since the tests run as the superuser.
TEST(FileErrorReason, RealFailuresGiveTheirReason)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("dosar");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = dir.filePath("fisier.txt");
    {
        // The file only has to exist: further down it stands where a folder should be.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // ASSERT macros return void and cannot stand in a lambda that returns a string, so a read that
    // succeeds is recorded here and its message is compared all the same.
    auto read_error = [](const QString &path) {
        QString error;
        EXPECT_FALSE(read_import_file(path, &error));
        return error;
    };
    auto write_error = [](const QString &path, const QByteArray &bytes = "P1 1 2\n") {
        QString error;
        EXPECT_FALSE(write_to_path(
            path,
            [&](QIODevice *device, QString *e) {
                // When write_all fails, finish_device is not called, so the message of the first
                // failure stays in e.
                return write_all(device, bytes, e) && finish_device(device, e);
            },
            &error));
        return error;
    };

    const QString missing = dir.filePath("lipsa.txt");
    EXPECT_EQ(read_error(missing),
              QStringLiteral("Nu pot citi fișierul „%1”: %2").arg(missing, MISSING_FILE));
    // A missing folder on the way is ENOENT as well, so reading gives the same reason as for a
    // missing file.
    EXPECT_EQ(read_error(dir.filePath("lipsa/a.txt")),
              QStringLiteral("Nu pot citi fișierul „%1”: %2")
                  .arg(dir.filePath("lipsa/a.txt"), MISSING_FILE));
    EXPECT_EQ(read_error(folder),
              QStringLiteral("Nu pot citi fișierul „%1”: %2").arg(folder, A_FOLDER));

    EXPECT_EQ(write_error(folder),
              QStringLiteral("Nu pot crea fișierul „%1”: %2").arg(folder, A_FOLDER));
    const QString in_missing = dir.filePath("lipsa/a.txt");
    EXPECT_EQ(write_error(in_missing),
              QStringLiteral("Nu pot crea fișierul „%1”: folderul „%2” nu există")
                  .arg(in_missing, dir.filePath("lipsa")));
    // A regular file used as a folder gives ENOTDIR on opening, and the message must name the part
    // of the path that is in the way.
    const QString under_file = file + "/a.txt";
    EXPECT_EQ(
        write_error(under_file),
        QStringLiteral("Nu pot crea fișierul „%1”: „%2” nu este un folder").arg(under_file, file));

    {
        // The limit ends with this block. 100000 bytes pass 4096 part-way, so the file opens and
        // the write is what fails.
        FileSizeLimit limit(4096);
        const QString big = dir.filePath("mare.txt");
        EXPECT_TRUE(write_error(big, QByteArray(100000, 'x')).endsWith(": " + TOO_LARGE_TO_WRITE));
    }

    // GTEST_SKIP leaves the test, so this case stays last: a check placed after it would not run
    // on a machine without the node.
    const QString full = device_node(dir.path(), "full");
    if (full.isEmpty())
        GTEST_SKIP() << "no usable device node for a full disk";
    EXPECT_TRUE(write_error(full).endsWith(": " + DISK_FULL)) << write_error(full).toStdString();
}

} // namespace
