#pragma once
// The lowest layer of the DXF writer: group-code/value pairs as text lines.
// It knows nothing of entities or tables; dxf_writer.cpp puts them in order.
// Pairs are gathered in a buffer that is handed to the device in large chunks,
// so that a drawing of many points costs neither small writes nor a copy of
// the whole file in memory.
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace velamira {

// The longest text value CAD readers take, in UTF-8 bytes.
inline constexpr int DXF_MAX_TEXT_BYTES = 255;

struct DxfVec3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

class DxfEmitter {
public:
    // Keeps every pair in memory; take() hands them out.
    DxfEmitter();
    // Passes the pairs on to `device` (open for writing) chunk by chunk;
    // finish() writes the rest and tells whether everything arrived.
    explicit DxfEmitter(QIODevice *device);

    // A text value from the user. CR and LF become spaces (a value is one
    // line) and the UTF-8 form is cut to 255 bytes at a character boundary,
    // the longest string that CAD readers take.
    void text(int code, const QString &value);
    // A fixed ASCII value of the program itself (names, markers, keywords).
    void ascii(int code, const char *value);
    // Shortest text that reads back to the same double, always with '.'.
    // NaN and infinity are written as 0 and remembered, see all_finite().
    void real(int code, double value);
    void integer(int code, long long value);
    // Uppercase hexadecimal; 0 is the null handle.
    void handle(int code, unsigned long long value);
    // Codes code, code + 10 and code + 20 (e.g. 10/20/30).
    void point(int code, const DxfVec3 &p);
    // Codes code and code + 10 (e.g. 12/22).
    void point2(int code, double x, double y);

    // False once real() was given NaN or infinity.
    bool all_finite() const { return all_finite_; }

    // With a device: writes the pending bytes; false with a message in *error
    // (may be null) when this or an earlier chunk could not be written.
    bool finish(QString *error);
    // Without a device: everything emitted so far.
    QByteArray take();

private:
    char *room(qsizetype n);
    void spill();
    void code(int c);
    void line(const char *data, qsizetype size);

    QByteArray buffer_; // buffer_[0, used_) is pending
    qsizetype used_ = 0;
    QIODevice *device_ = nullptr;
    QString failure_; // the first write failure
    bool all_finite_ = true;
};

} // namespace velamira
