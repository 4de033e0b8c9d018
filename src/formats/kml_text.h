#pragma once
// The text steps of the KML reader before XML parsing, on UTF-8 bytes:
// decoding, the two namespace-stripping rewrites, and the small helpers
// (Unicode whitespace, word characters) they and the coordinate reader share.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace velamira::kml_text {

// Decodes the code point at s[i] (valid UTF-8 assumed) and advances i.
char32_t decode_code_point(std::string_view s, size_t &i);
inline char32_t next_code_point(std::string_view s, size_t &i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    return decode_code_point(s, i);
}

// Whitespace as Python's str.split() sees it.
bool is_unicode_space(char32_t c);
inline bool is_space(char32_t c)
{
    if (c < 0x80)
        return c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    return is_unicode_space(c);
}

// A letter or digit of any script, or an underscore.
bool is_unicode_word(char32_t c);
inline bool is_word(char32_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '_';
    return is_unicode_word(c);
}

// The message that refuses a document whose reading would hold more than
// `budget` bytes at once.
QString too_large_to_read(qint64 budget);

// Replaces every ill-formed UTF-8 sequence by U+FFFD (one per maximal
// ill-formed part). False with a message in *error when the text holds a
// control character that XML forbids (anything below U+0020 other than tab,
// line feed and carriage return), which would otherwise end the text early,
// or when the text with its replacements, which is a copy, would take more
// than `room` bytes (too_large_to_read(budget)).
bool make_valid_utf8(QByteArray &bytes, QString *error, qint64 room, qint64 budget);

// Deletes every match of xmlns="[^"]+" (default-namespace declarations in
// double quotes), in place.
void strip_default_namespaces(QByteArray &text);

// Replaces every match of <(/?)\w+: by <\1 (the prefix of prefixed start and
// end tags), in place.
void strip_element_prefixes(QByteArray &text);

// `text` without leading and trailing whitespace, as a QString.
QString trimmed(std::string_view text);

} // namespace velamira::kml_text
