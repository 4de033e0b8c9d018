#pragma once
// Building the recognition's regular expressions.
#include <QRegularExpression>
#include <QStringView>

namespace velamira {

// `pattern` compiled once JIT-ready, with {NUM} standing for the number
// pattern and {WS} for the white-space class body. Unicode properties stay
// off, so \d and [0-9] are the ASCII digits only.
QRegularExpression recognition_regex(QStringView pattern);

} // namespace velamira
