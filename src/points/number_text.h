#pragma once
// Reading numbers typed by the user and writing numbers for display and files.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace velamira {

// Reads a number typed by the user: every comma becomes a point, then the whole
// text must be a decimal number in ordinary notation (sign, digits, optional
// fraction, optional exponent). "1,234.5" therefore fails.
std::optional<double> read_number(const QString &text);

// Fixed-point text, rounded to `decimals`, with a point as decimal separator
// whatever the locale.
QString fixed(double value, int decimals);

// Appends the same fixed-point text to `out`, without a QString in between:
// the writers of long files use it.
void append_fixed(QByteArray &out, double value, int decimals);

// The same text written at `out`, which has room for at least 64 bytes;
// returns its end, or nullptr when the text would be longer than that.
char *write_fixed(char *out, double value, int decimals);

// The value that reading fixed(value, decimals) back with read_number gives,
// without the texts in between; nothing when read_number refuses the text
// (an infinite value).
std::optional<double> fixed_read_back(double value, int decimals);

} // namespace velamira
