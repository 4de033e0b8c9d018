/*
 * Builds labels and buttons whose whole look is a style sheet put together from the caller's
 * colours and font text. Font texts name a family that window_family has matched against the
 * installed ones, and that match is remembered for the rest of the run. Nothing here keeps a
 * widget or a colour, so a new look means building the widget or its sheet again.
 */
#include "base/ui/style.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace velamira {

QString window_family(const QString &family)
{
    // Looked up once per family and substitutes: QFontDatabase::hasFamily
    // would ask the font configuration to resolve every name.
    const QStringList substitutes = QFont::substitutes(family);
    static QHash<QString, QString> found;
    // The substitutes are part of the key, so changing them leads to a fresh lookup, while a font
    // installed later goes unnoticed under a known key.
    const QString key = family + QChar(u'\n') + substitutes.join(QChar(u'\n'));
    if (const auto it = found.constFind(key); it != found.cend())
        return *it;
    // Qt keeps the substitutes in lower case; the family is named as installed.
    const QStringList installed = QFontDatabase::families();
    const auto named = [&](const QString &name) {
        return std::find_if(installed.begin(), installed.end(), [&](const QString &f) {
            return f.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    QString chosen = family;
    // When neither the family nor a substitute is installed, the requested name is returned and
    // remembered as it is.
    if (named(family) == installed.end()) {
        for (const QString &s : substitutes) {
            if (const auto it = named(s); it != installed.end()) {
                chosen = *it;
                break;
            }
        }
    }
    found.insert(key, chosen);
    return chosen;
}

QString css_font(int points, bool bold, const QString &family)
{
    // All three values go in with one call, so a percent sign inside a family name is not taken
    // for a placeholder.
    return QStringLiteral("%1%2pt '%3'")
        .arg(bold ? QStringLiteral("bold ") : QString(), QString::number(points),
             window_family(family));
}

QLabel *styled_label(const QString &text, const QString &color, const QString &font,
                     QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(
        QStringLiteral("color: %1; font: %2; background: transparent;").arg(color, font));
    // Without this QLabel guesses the format, and text that looks like markup would lose its tags.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QString button_sheet(const ButtonLook &look)
{
    // Vertical padding comes first, as in CSS: the default look gives "padding: 4px 10px".
    QString sheet = QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                   " font: %3; padding: %4px %5px; }")
                        .arg(look.background, look.text, look.font, QString::number(look.pad_y),
                             QString::number(look.pad_x));
    // Used only along with a hover background; a hover text colour alone adds no rule.
    const QString hover_text = look.hover_text.isEmpty() ? look.text : look.hover_text;
    if (!look.hover_background.isEmpty())
        sheet += QStringLiteral("QPushButton:hover { background: %1; color: %2; }")
                     .arg(look.hover_background, hover_text);
    // Must follow the hover rule: a button pressed by the mouse is also hovered, and the later of
    // two equal rules wins. The text keeps its hover colour.
    if (!look.pressed_background.isEmpty())
        sheet +=
            QStringLiteral("QPushButton:pressed { background: %1; }").arg(look.pressed_background);
    return sheet;
}

QPushButton *flat_button(const QString &text, const ButtonLook &look, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setStyleSheet(button_sheet(look));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(text);
    return b;
}

} // namespace velamira
