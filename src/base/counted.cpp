/*
 * Chooses the noun form that Romanian grammar asks for after a number.
 */
#include "base/counted.h"

namespace velamira {

QString counted_words(std::int64_t n, const QString &one, const QString &many)
{
    if (n == 1)
        return one;
    // 119 leaves 19 and takes no "de"; 120 leaves 20 and takes it.
    const std::int64_t last_two = (n < 0 ? -n : n) % 100;
    const bool with_de = n != 0 && (last_two == 0 || last_two >= 20);
    return with_de ? QStringLiteral("de ") + many : many;
}

QString counted(std::int64_t n, const QString &one, const QString &many)
{
    return QString::number(n) + u' ' + counted_words(n, one, many);
}

} // namespace velamira
