#pragma once
// What one pass over a line tells about it, so that the forms it cannot hold
// are not looked for: a line is read by a chain of tests, most of which give
// nothing on most lines, and each would otherwise walk the line again.
#include <QStringView>
#include <cstdint>

namespace velamira {

// A set of ASCII letters in either case: bit 0 is a or A, bit 25 z or Z.
using LetterSet = std::uint32_t;

constexpr LetterSet letter_bit(char16_t c)
{
    return LetterSet(1) << ((c | 0x20) - u'a');
}

// The marks of a line, found with one table look-up per character.
struct LineMarks {
    bool surrogate = false; // some UTF-16 surrogate
    LetterSet letters = 0;  // the ASCII letters it has
    bool letter = false;    // some ASCII letter
    bool bang = false;      // '!'
    bool equals = false;    // '='
    bool at = false;        // '@'
    bool tab = false, semicolon = false, comma = false, quote = false;
    // The field separator, as field_separator() finds it.
    char16_t separator() const { return tab ? u'\t' : semicolon ? u';' : comma ? u',' : 0; }
};
LineMarks marks_of(QStringView line);

// The ASCII letters of a line that may stand before a number: directly, or
// after blanks, '=', ':' or '-' (any character beyond ASCII counts as one
// of them), as an axis label stands before its number (N=5, Est 5). A
// letter left out is no label. Each character is looked at beside the next
// two only, which keeps the pass short: a longer run of such characters
// after a letter counts as a number.
LetterSet letters_before_numbers(QStringView line);

} // namespace velamira
