/*
 * Expands placeholders as plain text before compiling, so callers supply the surrounding brackets.
 */
#include "recognition/patterns.h"

#include "recognition/number_pattern.h"
#include "recognition/text_scan.h"

namespace velamira {

QRegularExpression recognition_regex(QStringView pattern)
{
    QString text = pattern.toString();
    // NUM_LINEAR captures nothing, so callers' group numbers hold.
    text.replace(QStringLiteral("{NUM}"), NUM_LINEAR.toString());
    text.replace(QStringLiteral("{WS}"), BLANK_CLASS.toString());
    QRegularExpression re(text);
    // Without debug assertions, an invalid pattern simply never matches.
    Q_ASSERT_X(re.isValid(), "recognition_regex", qPrintable(re.errorString()));
    re.optimize();
    return re;
}

} // namespace velamira
