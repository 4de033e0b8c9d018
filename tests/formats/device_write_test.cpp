// Saving to a path: a regular file is replaced whole or not at all, devices
// and pipes are written directly and stay what they are.
#include "formats/device_write.h"

#include "device_nodes.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace velamira;

namespace {

using Writer = std::function<bool(QIODevice *, QString *)>;

// The && stops at the first failure, so finish_device never runs after a failed write_all and
// cannot replace its message. The bytes are captured by copy, which lets a writer made from a
// temporary, as in writes("a"), be kept in a case table and run later.
Writer writes(const QByteArray &bytes)
{
    return [bytes](QIODevice *device, QString *error) {
        return write_all(device, bytes, error) && finish_device(device, error);
    };
}

QByteArray read_file(const QString &path)
{
    // The marker text differs from all contents the tests expect, so a file that is missing or
    // cannot be opened fails the comparison instead of passing for an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void write_file(const QString &path, const QByteArray &bytes)
{
    // The file is closed when this helper returns, so the bytes have left QFile's buffer before a
    // save starts. A failed ASSERT here leaves only the helper, and the calling test goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, so a temporary file left behind under a dot name
    // would still show up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

mode_t file_type(const char *path)
{
    // A path that cannot be examined gives 0, which equals none of the S_IF types, so a node that
    // vanished fails the check just as a replaced one does.
    struct stat st {};
    return ::stat(path, &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// The last two bytes are a control character and 0xff, which is never valid in UTF-8, so a detour
// through text would change the content and be noticed.
const QByteArray earlier = "earlier file, kept byte for byte\n\x01\xff";

} // namespace

TEST(SaveToPath, ARegularFileIsReplacedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("puncte.txt");
    // The old content is far longer than the new four bytes: writing over it without cutting it
    // off would leave a tail of x.
    write_file(path, QByteArray(10000, 'x'));
    QString error;
    ASSERT_TRUE(write_to_path(path, writes("nou\n"), &error)) << error.toStdString();
    EXPECT_EQ(read_file(path), "nou\n");
    EXPECT_EQ(entries(dir.path()), QStringList{"puncte.txt"});

    const QString fresh = dir.filePath("nou.txt"); // no file there yet
    ASSERT_TRUE(write_to_path(fresh, writes("a"), &error)) << error.toStdString();
    EXPECT_EQ(read_file(fresh), "a");
}

TEST(SaveToPath, AFailedSaveKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    const QByteArray big(200000, 'y'); // larger than any write buffer
    struct Case {
        const char *label;
        Writer writer;
        const char *reason; // part of the message, when the system gives one
        rlim_t size_limit;  // 0: none
    };
    const Case cases[] = {
        {"the writer fails part-way",
         [&](QIODevice *device, QString *error) {
             // The result is not needed, since this writer reports failure either way; what
             // matters is that bytes were already sent when it does.
             write_all(device, big, error);
             return fail(error, QStringLiteral("conversie întreruptă"));
         },
         "conversie întreruptă", 0},
        {"the writer fails before writing anything",
         [](QIODevice *, QString *error) { return fail(error, QStringLiteral("nimic")); }, "nimic",
         0},
        {"the disk fills part-way", writes(big), "fișierul ar depăși mărimea permisă pe acest disc",
         4096},
        // A flush that writes some bytes and stops has no system error to tell.
        {"the disk fills at the last flush", writes("short but over the limit"), nullptr, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath("puncte.dxf");
        write_file(path, earlier);
        QString error;
        bool ok;
        {
            // The limit object lives only for the save. It must be gone before the next case puts
            // its 35-byte starting file in place, which would not fit under a limit of 8.
            std::optional<FileSizeLimit> limit;
            if (c.size_limit)
                limit.emplace(c.size_limit);
            ok = write_to_path(path, c.writer, &error);
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        // Without a known reason only the path is required in the message.
        if (c.reason) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        }
        EXPECT_EQ(read_file(path), earlier);
        EXPECT_EQ(entries(dir.path()), QStringList{"puncte.dxf"});
    }
}

TEST(SaveToPath, AFolderThatDisappearsGivesAnError)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("proiect");
    const QString path = folder + "/puncte.txt";
    struct Case {
        const char *label;
        bool removed_first;
        Writer writer;
    } cases[] = {
        {"gone before the save", true, writes("a")},
        {"gone while writing", false,
         [&](QIODevice *device, QString *error) {
             // The folder goes while the save is already under way. Whatever the two calls below
             // then return, the save as a whole has to fail.
             QDir(folder).removeRecursively();
             return write_all(device, "a", error) && finish_device(device, error);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Both cases end with the folder removed, so it is made again for each.
        ASSERT_TRUE(QDir().mkpath(folder));
        write_file(path, earlier);
        if (c.removed_first) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        QString error;
        EXPECT_FALSE(write_to_path(path, c.writer, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        // A save must not bring the missing folder back.
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

TEST(SaveToPath, DevicesAndPipesAreWrittenDirectly)
{
    QTemporaryDir nodes;
    const QString null = device_node(nodes.path(), "null");
    const QString full = device_node(nodes.path(), "full");
    if (null.isEmpty() || full.isEmpty())
        GTEST_SKIP() << "no usable device nodes in " << nodes.path().toStdString();
    QString error;
    EXPECT_TRUE(write_to_path(null, writes("a"), &error)) << error.toStdString();
    // If the save had renamed a file over the node, this would be S_IFREG.
    EXPECT_EQ(file_type(QFile::encodeName(null).constData()), mode_t(S_IFCHR));

    EXPECT_FALSE(write_to_path(full, writes("a"), &error));
    EXPECT_TRUE(error.contains(full)) << error.toStdString();
    EXPECT_TRUE(error.contains("discul este plin")) << error.toStdString();
    EXPECT_EQ(file_type(QFile::encodeName(full).constData()), mode_t(S_IFCHR));

    // The pipe gets a folder apart from the device nodes, so that the listing at the end can
    // expect it alone.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("canal");
    const QByteArray fifo_path = QFile::encodeName(fifo);
    ASSERT_EQ(::mkfifo(fifo_path.constData(), 0600), 0);
    // The reading end is open before the save, so the save neither waits for
    // a reader nor, if it wrongly replaced the pipe, hangs the test.
    const int reader = ::open(fifo_path.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Save and read run one after the other on one thread, so a payload larger than the pipe's
    // capacity would block the save for good.
    const QByteArray sent(4000, 'z'); // fits in the pipe
    const bool ok = write_to_path(fifo, writes(sent), &error);
    // Twice the size sent, so surplus bytes would be seen as well.
    QByteArray received(8000, '\0');
    const ssize_t n = ::read(reader, received.data(), received.size());
    // read gives -1 on failure; clamped to 0, this becomes an empty array that fails the
    // comparison.
    received.resize(qMax<ssize_t>(n, 0));
    ::close(reader);
    EXPECT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(received, sent);
    EXPECT_EQ(file_type(fifo_path.constData()), mode_t(S_IFIFO));
    EXPECT_EQ(entries(dir.path()), QStringList{"canal"});
}
