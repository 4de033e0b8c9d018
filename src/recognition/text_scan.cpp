/*
 * Trims white space from the ends of a text and looks for an ASCII letter in it; strip_blank
 * returns a view into the caller's characters, so they must outlive the result.
 */
#include "recognition/text_scan.h"

namespace velamira {

QStringView strip_blank(QStringView text)
{
    auto trimmed = [](QChar c) { return is_blank_char(c.unicode()) || c.unicode() == 0xfeff; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    // All-blank text gives an empty view, as begin has reached end.
    return text.sliced(begin, end - begin);
}

bool has_ascii_letter(QStringView text)
{
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return true;
    }
    return false;
}

} // namespace velamira
