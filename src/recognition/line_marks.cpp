#include "recognition/line_marks.h"

#include <algorithm>
#include <array>

namespace velamira {

namespace {

// The marks of each ASCII character as bits, the last entry standing for
// every other character: one look-up per character instead of a test per
// mark. The letters take the low bits, as in a LetterSet.
enum MarkBit : std::uint64_t {
    BANG = 1ull << 32,
    EQUALS = 1ull << 33,
    AT = 1ull << 34,
    TAB = 1ull << 35,
    SEMICOLON = 1ull << 36,
    COMMA = 1ull << 37,
    QUOTE = 1ull << 38,
    BEYOND_ASCII = 1ull << 39,
};
constexpr std::array<std::uint64_t, 0x81> MARK_BITS = [] {
    std::array<std::uint64_t, 0x81> bits{};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        bits[c] = bits[c - 0x20] = letter_bit(c);
    bits[u'!'] = BANG;
    bits[u'='] = EQUALS;
    bits[u'@'] = AT;
    bits[u'\t'] = TAB;
    bits[u';'] = SEMICOLON;
    bits[u','] = COMMA;
    bits[u'"'] = QUOTE;
    bits[0x80] = BEYOND_ASCII;
    return bits;
}();

// What each ASCII character is to letters_before_numbers, the last entry
// standing for every other character: its letter bit (bits 0..25) or these
// classes.
enum ContextBit : std::uint32_t {
    LETTERS = (1u << 26) - 1,
    DIGIT = 1u << 26,
    GAP = 1u << 27, // between a label and its number
};
constexpr std::array<std::uint32_t, 0x81> CONTEXT_BITS = [] {
    std::array<std::uint32_t, 0x81> bits{};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        bits[c] = bits[c - 0x20] = letter_bit(c);
    for (char16_t c = u'0'; c <= u'9'; ++c)
        bits[c] = DIGIT;
    // The ASCII blanks of is_blank_char.
    for (char16_t c = 0x09; c <= 0x0d; ++c)
        bits[c] = GAP;
    for (char16_t c = 0x1c; c <= 0x20; ++c)
        bits[c] = GAP;
    bits[u'='] = bits[u':'] = bits[u'-'] = GAP;
    bits[0x80] = GAP; // wider blanks
    return bits;
}();

} // namespace

LineMarks marks_of(QStringView line)
{
    std::uint64_t bits = 0;
    const char16_t *p = line.utf16();
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i)
        bits |= MARK_BITS[std::min<char16_t>(p[i], 0x80)];
    LineMarks m;
    // Surrogates are rare: looked for only in a line beyond ASCII.
    if (bits & BEYOND_ASCII)
        m.surrogate =
            std::any_of(p, p + n, [](char16_t c) { return char16_t(c - 0xd800) < 0x800; });
    m.letters = LetterSet(bits);
    m.letter = m.letters != 0;
    m.bang = bits & BANG;
    m.equals = bits & EQUALS;
    m.at = bits & AT;
    m.tab = bits & TAB;
    m.semicolon = bits & SEMICOLON;
    m.comma = bits & COMMA;
    m.quote = bits & QUOTE;
    return m;
}

LetterSet letters_before_numbers(QStringView line)
{
    const char16_t *p = line.utf16();
    const qsizetype n = line.size();
    if (n < 2)
        return 0;
    auto bits = [&](qsizetype i) { return CONTEXT_BITS[std::min<char16_t>(p[i], 0x80)]; };
    // Each character is tested beside the next two only: no state is
    // carried along the line, so no test waits on the one before.
    std::uint32_t found = 0; // letter bits, and class bits to drop at the end
    std::uint32_t here = bits(0), next = bits(1);
    for (qsizetype i = 2; i < n; ++i) {
        const std::uint32_t after_next = bits(i);
        const bool number_next = (next & DIGIT) || ((next & GAP) && (after_next & (GAP | DIGIT)));
        found |= number_next ? here : 0;
        here = next;
        next = after_next;
    }
    found |= (next & DIGIT) ? here : 0;
    return found & LETTERS;
}

} // namespace velamira
