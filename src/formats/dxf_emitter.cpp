#include "formats/dxf_emitter.h"

#include "formats/device_write.h"

#include <QFileDevice>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace velamira {

DxfEmitter::DxfEmitter() : pairs_(64 * 1024) {}

DxfEmitter::DxfEmitter(QIODevice *device) : pairs_(CHUNK + 4096), device_(device) {}

namespace {

// A large drawing saved to a file is pushed to the disk at the end (the file
// replaces the earlier one only once it is there). Asking the system to start
// writing each part as soon as it is written lets the disk work while the rest
// is formatted, instead of all of it afterwards. It changes nothing else.
constexpr std::size_t START_DISK_WRITES_EVERY = 16 << 20;

void start_disk_writes(QIODevice *device)
{
#ifdef Q_OS_LINUX
    const auto *file = qobject_cast<QFileDevice *>(device);
    const int fd = file ? file->handle() : -1;
    if (fd >= 0)
        sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); // a pipe or device just says no
#else
    Q_UNUSED(device);
#endif
}

} // namespace

void DxfEmitter::write(std::string_view bytes)
{
    if (!failure_.isEmpty())
        return; // after a failure the rest is dropped; finish() reports it
    if (!write_all(device_, QByteArrayView(bytes.data(), qsizetype(bytes.size())), &failure_))
        return;
    unstarted_ += bytes.size();
    if (unstarted_ >= START_DISK_WRITES_EVERY) {
        start_disk_writes(device_);
        unstarted_ = 0;
    }
}

void DxfEmitter::spill()
{
    write(pairs_.view());
    pairs_.clear();
}

void DxfEmitter::append(std::string_view pairs)
{
    if (!device_) {
        pairs_.raw(pairs);
        return;
    }
    // Large blocks go to the device as they are, without a copy.
    if (pairs_.size() > 0)
        spill();
    write(pairs);
}

bool DxfEmitter::finish(QString *error)
{
    if (device_ && pairs_.size() > 0)
        spill();
    if (!failure_.isEmpty())
        return fail(error, failure_);
    return true;
}

QByteArray DxfEmitter::take()
{
    QByteArray out(pairs_.data(), qsizetype(pairs_.size()));
    pairs_.clear();
    return out;
}

} // namespace velamira
