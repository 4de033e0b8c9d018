/*
 * Cuts a DXF text into lines, joins them two by two into pairs, and walks the pairs three times:
 * for numbers and handles, for pointers, and for the attributes of the references. Each step
 * relies on the ones before it, and the first fault ends the check with a message. The pairs and
 * references gathered until then stay in the result, so a caller must look at the message before
 * using them.
 */
#include "dxf_pairs.h"

#include <QSet>
#include <charconv>
#include <cmath>

namespace velamira {

namespace {

bool in(int code, int low, int high)
{
    return code >= low && code <= high;
}

// Codes outside the real, integer, pointer and handle groups, such as 1 or 100, have their values
// accepted as plain text.
bool is_real_code(int code)
{
    return in(code, 10, 59) || in(code, 110, 149) || in(code, 210, 239) || in(code, 460, 469) ||
           in(code, 1010, 1059);
}

bool is_integer_code(int code)
{
    return in(code, 60, 99) || in(code, 170, 179) || in(code, 270, 289) || in(code, 370, 389) ||
           in(code, 400, 409) || in(code, 420, 429) || in(code, 440, 459) || in(code, 1060, 1071);
}

bool is_pointer_code(int code)
{
    return in(code, 320, 369) || in(code, 390, 399) || in(code, 480, 481);
}

// Needed because from_chars skips no blanks, while a number may be padded on the left: "  70"
// reads as 70. Tabs and trailing blanks stay and make the number unreadable.
QByteArray trimmed_left(const QByteArray &line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    return line.mid(i);
}

// The whole text must be used up, so "7.5" and "12 " fail. Use value only after a true result: it
// may be set even when the rest of the text is refused.
bool read_integer(const QByteArray &text, long long &value)
{
    const QByteArray t = trimmed_left(text);
    const auto [end, ec] = std::from_chars(t.constData(), t.constData() + t.size(), value);
    return ec == std::errc() && end == t.constData() + t.size() && !t.isEmpty();
}

bool read_real(const QByteArray &text)
{
    double value = 0;
    const QByteArray t = trimmed_left(text);
    const auto [end, ec] = std::from_chars(t.constData(), t.constData() + t.size(), value);
    // from_chars also reads "inf" and "nan" without error, so only isfinite() keeps them out.
    return ec == std::errc() && end == t.constData() + t.size() && std::isfinite(value);
}

// Handles are compared by value, so "1F" and "01f" are both 31. Padding and a "0x" prefix are
// refused.
bool read_handle(const QByteArray &text, unsigned long long &value)
{
    const auto [end, ec] =
        std::from_chars(text.constData(), text.constData() + text.size(), value, 16);
    return ec == std::errc() && end == text.constData() + text.size() && !text.isEmpty();
}

QString pair_text(int index, const DxfPair &pair)
{
    return QStringLiteral("pair %1 (code %2, \"%3\")")
        .arg(index)
        .arg(pair.code)
        .arg(QString::fromUtf8(pair.value.left(40)));
}

} // namespace

DxfPairsCheck check_dxf_pairs(const QByteArray &text)
{
    DxfPairsCheck out;
    QList<QByteArray> lines = text.split('\n');
    // A text ending in a line feed splits into one extra empty piece, dropped below. An empty text
    // gives just that piece and fails later, at the SECTION test.
    if (lines.isEmpty() || !lines.back().isEmpty()) {
        out.problem = QStringLiteral("the last line does not end");
        return out;
    }
    lines.removeLast();
    if (lines.size() % 2 != 0) {
        out.problem = QStringLiteral("odd number of lines: a code without value");
        return out;
    }
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        long long code = 0;
        // The upper bound also lets the code fit an int. A CR after the code already fails here;
        // one in the value needs its own test.
        if (!read_integer(lines[i], code) || code < 0 || code > 1071) {
            out.problem = QStringLiteral("line %1 is no group code: \"%2\"")
                              .arg(i + 1)
                              .arg(QString::fromUtf8(lines[i].left(40)));
            return out;
        }
        if (lines[i + 1].contains('\r')) {
            out.problem = QStringLiteral("line %1 holds a CR").arg(i + 2);
            return out;
        }
        out.pairs.append(DxfPair{int(code), lines[i + 1]});
    }
    const auto &pairs = out.pairs;
    // The size test comes first, since front() and back() need a non-empty list.
    if (pairs.size() < 2 || pairs.front().code != 0 || pairs.front().value != "SECTION" ||
        pairs.back().code != 0 || pairs.back().value != "EOF") {
        out.problem = QStringLiteral("the file does not run from SECTION to EOF");
        return out;
    }

    QSet<unsigned long long> handles;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const DxfPair &p = pairs[i];
        long long whole = 0;
        if ((is_real_code(p.code) && !read_real(p.value)) ||
            (is_integer_code(p.code) && !read_integer(p.value, whole))) {
            out.problem = QStringLiteral("unreadable number at ") + pair_text(i, p);
            return out;
        }
        if (p.code == 5 || p.code == 105) {
            unsigned long long h = 0;
            // Zero is refused as a handle because the pointer check takes it to mean no object.
            if (!read_handle(p.value, h) || h == 0 || handles.contains(h)) {
                out.problem = QStringLiteral("bad or repeated handle at ") + pair_text(i, p);
                return out;
            }
            handles.insert(h);
        }
    }
    // A separate walk, because a pointer may name an object whose handle comes later in the text.
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const DxfPair &p = pairs[i];
        if (!is_pointer_code(p.code))
            continue;
        unsigned long long h = 0;
        if (!read_handle(p.value, h) || (h != 0 && !handles.contains(h))) {
            out.problem = QStringLiteral("pointer to no object at ") + pair_text(i, p);
            return out;
        }
    }

    // The attributes of the model-space references.
    bool in_entities = false;
    QByteArray entity;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const DxfPair &p = pairs[i];
        // Code 2 names a section only right after 0/SECTION; elsewhere it may be an attribute's
        // tag.
        if (p.code == 2 && i > 0 && pairs[i - 1].code == 0 && pairs[i - 1].value == "SECTION")
            in_entities = p.value == "ENTITIES";
        if (!in_entities)
            continue;
        if (p.code == 0) {
            entity = p.value;
            if (entity == "INSERT")
                out.inserts.append(QList<DxfAttribute>());
            else if (entity == "ATTRIB") {
                // An ATTRIB belongs to the latest INSERT, so without one there is no list to add
                // to.
                if (out.inserts.isEmpty()) {
                    out.problem = QStringLiteral("ATTRIB without INSERT at ") + pair_text(i, p);
                    return out;
                }
                out.inserts.back().append(DxfAttribute());
            }
            continue;
        }
        if (entity != "ATTRIB")
            continue;
        // Both lists have an element here, since entity becomes ATTRIB only together with the
        // append above.
        DxfAttribute &a = out.inserts.back().back();
        if (p.code == 2)
            a.tag = p.value;
        else if (p.code == 1)
            a.value = p.value;
    }
    return out;
}

} // namespace velamira
