#pragma once
// A number with its noun in Romanian: singular for one, plural otherwise, and
// "de" between them when the number's last two digits are 00 or 20 to 99
// ("1 punct", "2 puncte", "19 puncte", "20 de puncte", "101 puncte").
#include <QString>
#include <cstdint>

namespace velamira {

// `one` and `many` are the words after the number, adjectives included:
// counted(1, "punct convertit", "puncte convertite") is "1 punct convertit".
QString counted(std::int64_t n, const QString &one, const QString &many);

// Only the words that follow the number: "punct convertit", "puncte
// convertite" or "de puncte convertite".
QString counted_words(std::int64_t n, const QString &one, const QString &many);

} // namespace velamira
