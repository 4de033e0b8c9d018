/*
 * Appends JSON text to a string owned by the caller and never clears it, so values can be chained
 * into one line. Commas between values and enclosing brackets are left to the caller.
 */
#include "json_line.h"

#include <QString>
#include <charconv>
#include <cmath>

namespace velamira::cli {

void append_json_string(std::string &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (const char ch : utf8) {
        // Without the cast, the bytes of multi-byte UTF-8 characters would be negative where char
        // is signed, pass the c < 0x20 test and be escaped.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void append_json_number(std::string &out, double value)
{
    if (std::isnan(value)) { // never produced by recognition; keep the line valid
        out += "null";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "1e999" : "-1e999";
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so r.ptr marks the end.
    out.append(buf, r.ptr);
}

void append_json_number(std::string &out, std::optional<double> value)
{
    if (value)
        append_json_number(out, *value);
    else
        out += "null";
}

} // namespace velamira::cli
