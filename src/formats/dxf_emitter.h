#pragma once
// The lowest layer of the DXF writer: group-code/value pairs as text lines.
// It knows nothing of entities or tables; dxf_writer.cpp puts them in order.
#include <QByteArray>
#include <QString>

namespace velamira {

struct DxfVec3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

class DxfEmitter {
public:
    // Appends to `out`, which must outlive the emitter.
    explicit DxfEmitter(QByteArray &out) : out_(out) {}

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

    // False once real() was given NaN or infinity: such a file must not be
    // reported as saved.
    bool all_finite() const { return all_finite_; }

private:
    void code(int c);
    void end_line();

    QByteArray &out_;
    bool all_finite_ = true;
};

} // namespace velamira
