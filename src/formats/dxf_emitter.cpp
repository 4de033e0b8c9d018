#include "formats/dxf_emitter.h"

#include "formats/device_write.h"

namespace velamira {

DxfEmitter::DxfEmitter() : pairs_(64 * 1024) {}

DxfEmitter::DxfEmitter(QIODevice *device) : pairs_(CHUNK + 4096), device_(device) {}

void DxfEmitter::write(std::string_view bytes)
{
    if (failure_.isEmpty())
        write_all(device_, QByteArrayView(bytes.data(), qsizetype(bytes.size())), &failure_);
    // after a failure the rest is dropped; finish() reports it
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
