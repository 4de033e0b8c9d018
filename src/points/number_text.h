#pragma once
// Reading numbers typed by the user and writing numbers for display and files.
#include <QByteArray>
#include <QString>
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

} // namespace velamira
