#pragma once
// The written number of recognition: optional minus, digits, optionally one
// point or comma followed by digits. No plus, no exponent, no grouping.
#include <QString>
#include <QStringView>
#include <optional>

namespace velamira {

// The number pattern. Compile it without Unicode properties: \d then means the
// ASCII digits 0-9, the only digits the number reader converts.
inline constexpr QStringView NUM = u"-?\\d+(?:[.,]\\d+)?";

// NUM as written inside the composed patterns. It matches the same text at the
// same places, but never starts inside a run of digits and never gives digits
// back: a later start in the same run, or a shorter run, can only be followed
// by another digit, which none of the patterns accepts after a number. This
// keeps a search linear on very long runs of digits.
inline constexpr QStringView NUM_LINEAR = u"-?(?<![0-9])[0-9]++(?:[.,][0-9]++)?";

// The value of a text matched by NUM: a comma reads as a point. Too many
// digits give an infinite value, too small a fraction gives zero.
double num_value(QStringView written);

// The value of a seconds field: digits with at most one point or comma, at
// least one digit ("5." and ".5" are fine); anything else, such as "27..3",
// has no value.
std::optional<double> decimal_value(QStringView written);

// Where NUM occurs in a text: every non-overlapping occurrence, left to right,
// except where the number runs on into a point, slash, colon or hyphen and
// more digits (46.55.75, 12/05/2024, 14:30, 2024-05-12): such a run is no
// number and is passed over whole.
struct NumSpan {
    qsizetype start;
    qsizetype length;
};
class NumberScanner {
public:
    explicit NumberScanner(QStringView text) : m_text(text) {}
    // The next occurrence, or nothing at the end of the text.
    std::optional<NumSpan> next() { return find<false>(nullptr); }
    // The same, with its value as num_value reads it, from the digits met
    // while finding it.
    std::optional<NumSpan> next(double &value) { return find<true>(&value); }

private:
    template <bool VALUE> std::optional<NumSpan> find(double *value);

    QStringView m_text;
    qsizetype m_pos = 0;
};

// A number used as a point's name: integer text when integral (101, -101),
// otherwise the shortest text that reads back as the same double (101.5),
// in exponent form below 0.0001 in magnitude (1e-05).
QString number_name(double value);

} // namespace velamira
