#pragma once
// The lowest layer of the DXF writer: group-code/value pairs as text lines.
// It knows nothing of entities or tables; dxf_writer.cpp puts them in order.
// Pairs are gathered in a buffer that is handed to the device in large chunks,
// so that a drawing of many points costs neither small writes nor a copy of
// the whole file in memory.
#include "formats/dxf_buffer.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace velamira {

class DxfEmitter {
public:
    // Keeps every pair in memory; take() hands them out.
    DxfEmitter();
    // Passes the pairs on to `device` (open for writing) chunk by chunk;
    // finish() writes the rest and tells whether everything arrived.
    explicit DxfEmitter(QIODevice *device);

    // The pairs of DxfBuffer.
    void text(int code, const QString &value)
    {
        pairs_.text(code, value);
        spill_when_full();
    }
    void ascii(int code, std::string_view value)
    {
        pairs_.ascii(code, value);
        spill_when_full();
    }
    void real(int code, double value)
    {
        pairs_.real(code, value);
        spill_when_full();
    }
    void integer(int code, long long value)
    {
        pairs_.integer(code, value);
        spill_when_full();
    }
    void handle(int code, unsigned long long value)
    {
        pairs_.handle(code, value);
        spill_when_full();
    }
    void point(int code, const DxfVec3 &p)
    {
        pairs_.point(code, p);
        spill_when_full();
    }
    void point2(int code, double x, double y)
    {
        pairs_.point2(code, x, y);
        spill_when_full();
    }
    // Pairs formatted elsewhere (a DxfBuffer's bytes), after the pending ones.
    void append(std::string_view pairs);

    // False once real() was given NaN or infinity.
    bool all_finite() const { return pairs_.all_finite(); }
    // False once a write to the device failed: what follows is dropped.
    bool writing() const { return failure_.isEmpty(); }

    // With a device: writes the pending bytes; false with a message in *error
    // (may be null) when this or an earlier chunk could not be written.
    bool finish(QString *error);
    // Without a device: everything emitted so far.
    QByteArray take();

private:
    void spill_when_full()
    {
        if (device_ && pairs_.size() >= CHUNK)
            spill();
    }
    void spill();
    void write(std::string_view bytes);

    static constexpr std::size_t CHUNK = 1 << 20; // bytes handed to the device at once

    DxfBuffer pairs_; // pending
    QIODevice *device_ = nullptr;
    QString failure_;           // the first write failure
    std::size_t unstarted_ = 0; // bytes written since the disk was last asked to start
};

} // namespace velamira
