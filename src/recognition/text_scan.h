#pragma once
// White space, line breaks and letters as coordinate recognition sees them.
#include <QStringView>

namespace velamira {

// White space: \t \n \v \f \r, the separators \x1c..\x1f, the space, NEL,
// no-break space and the other Unicode spaces. Text copied from web pages
// often carries no-break spaces between values, so they must separate too.
// Inline: every scan of a line asks it for most characters.
inline bool is_blank_char(char16_t c)
{
    if (c < 0x80)
        return (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x20);
    return c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 ||
           c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// An ASCII digit, the only digits coordinates are read in. One test: below
// '0' the difference wraps around to a large number.
inline bool is_digit(char16_t c)
{
    return char16_t(c - u'0') <= 9;
}

// The same set as the body of a regular-expression character class, for use
// inside [...] where a pattern would otherwise say \s (PCRE's \s is ASCII only
// unless Unicode properties are switched on, which would also widen \d).
inline constexpr QStringView BLANK_CLASS =
    u"\\t\\n\\x0b\\f\\r\\x1c-\\x20\\x85\\xa0\\x{1680}\\x{2000}-\\x{200a}"
    u"\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}";

// `text` without white space at either end. U+FEFF counts as white space
// here: a byte-order mark left inside joined texts must not hide a comment or
// stick to a name.
QStringView strip_blank(QStringView text);

// True when `text` holds a letter A-Z or a-z; other letters (ș, ă) don't count.
bool has_ascii_letter(QStringView text);

// Whether `c` ends a line: \n, \r, \v, \f, \x1c, \x1d, \x1e, NEL, U+2028 or
// U+2029.
inline bool is_line_break(char16_t c)
{
    // Nearly every character of a text lies between the last ASCII line
    // break and NEL: one test, taken the same way almost every time.
    if (c > 0x1e && c < 0x85)
        return false;
    return c == u'\n' || c == u'\r' || c == 0x0b || c == 0x0c || (c >= 0x1c && c <= 0x1e) ||
           c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Calls `visit(line)` for every line of `text`. Lines end at \n, \r, \r\n,
// \v, \f, \x1c, \x1d, \x1e, NEL, U+2028 and U+2029; a final line break does
// not start another line.
template <class Visit> void for_each_line(QStringView text, Visit &&visit)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (!is_line_break(c))
            continue;
        visit(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        visit(text.sliced(start));
}

} // namespace velamira
