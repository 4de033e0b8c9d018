#pragma once
// Most names, numbers and descriptions are plain ASCII with nothing for the
// writer to escape or quote: copied byte for byte, they spare a UTF-8 copy.
#include <QByteArray>
#include <QStringView>

namespace velamira {

// Appends `text` to `out` when every character of it is ASCII and none is
// one `special` picks; otherwise appends nothing and returns false.
template <typename Special>
bool append_plain_ascii(QByteArray &out, QStringView text, Special special)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || special(u))
            return false;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *p = out.data() + at;
    for (const QChar c : text)
        *p++ = char(c.unicode());
    return true;
}

} // namespace velamira
