/*
 * Turns a label that opens with a symbol into a button's text plus a vector icon. The label is
 * split first; a symbol with a drawing then gets a QIcon backed by an engine that paints it on
 * request, while other labels go to the button whole. The engine rasterises through one shared
 * drawing routine on a 16 x 16 grid and keeps the pixmaps it has made. Colour is fixed when the
 * icon is created, so a change of colour means setting the label again.
 */
#include "app/ui/symbol_icons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <cmath>
#include <map>
#include <utility>

namespace velamira {

LabelSymbol split_label_symbol(const QString &label)
{
    // The empty test has to come first, since label[0] needs a character to read.
    if (label.isEmpty() || label[0].isLetterOrNumber())
        return {0, label};
    const char32_t symbol = label.toUcs4().value(0);
    // Counts UTF-16 units, because the label is indexed by them: 📂 takes two, ☀ one. For "📂
    // Importă" rest starts at 2, passes the two blanks and stops at 4, leaving "Importă".
    qsizetype rest = QChar::requiresSurrogates(symbol) ? 2 : 1;
    // A variation selector may follow the symbol.
    if (rest < label.size() && label[rest] == QChar(0xFE0F))
        ++rest;
    // Punctuation that belongs to a word stays in the text: "(x) y" has x right after the bracket,
    // so it comes back whole with symbol 0.
    if (rest < label.size() && !label[rest].isSpace())
        return {0, label}; // not a symbol set apart from the words
    while (rest < label.size() && label[rest].isSpace())
        ++rest;
    return {symbol, label.mid(rest)};
}

namespace {

// Each drawing is made on a 16 x 16 grid.
void draw_symbol(QPainter &p, char32_t symbol)
{
    // A symbol without a case leaves the pixmap transparent; has_drawing keeps such symbols from
    // getting here.
    switch (symbol) {
    case U'➕':
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        return;
    case U'📂':
    case U'📁': {
        QPainterPath folder;
        folder.moveTo(1.5, 13.5);
        folder.lineTo(1.5, 3);
        folder.lineTo(6, 3);
        folder.lineTo(7.5, 4.8);
        folder.lineTo(14.5, 4.8);
        folder.lineTo(14.5, 13.5);
        folder.closeSubpath();
        p.drawPath(folder);
        p.drawLine(QPointF(1.5, 7), QPointF(14.5, 7));
        return;
    }
    case U'🌐':
    case U'🌍':
        p.drawEllipse(QPointF(8, 8), 6.2, 6.2);
        p.drawEllipse(QPointF(8, 8), 2.6, 6.2);
        p.drawLine(QPointF(1.8, 8), QPointF(14.2, 8));
        return;
    case U'📍': {
        QPainterPath pin;
        pin.moveTo(8, 15);
        pin.cubicTo(QPointF(4, 10), QPointF(3, 8), QPointF(3, 6));
        // QPainterPath takes whole degrees, and a negative sweep runs clockwise: from (3, 6),
        // where the curve before it ended, over the top to (13, 6), where the next one begins.
        pin.arcTo(QRectF(3, 1, 10, 10), 180, -180);
        pin.cubicTo(QPointF(13, 8), QPointF(12, 10), QPointF(8, 15));
        p.drawPath(pin);
        p.drawEllipse(QPointF(8, 6), 1.6, 1.6);
        return;
    }
    case U'🔄': {
        const QRectF ring(2.5, 2.5, 11, 11);
        // drawArc counts in sixteenths of a degree, hence the factor 16. The arcs span 20° to 160°
        // and 200° to 340°, leaving gaps at both sides for the arrow heads.
        p.drawArc(ring, 20 * 16, 140 * 16);
        p.drawArc(ring, 200 * 16, 140 * 16);
        // Arrow heads at the ends of the two arcs, turning the same way.
        p.drawPolyline(QPolygonF({QPointF(1.5, 5), QPointF(2.8, 8.2), QPointF(5.6, 6.6)}));
        p.drawPolyline(QPolygonF({QPointF(14.5, 11), QPointF(13.2, 7.8), QPointF(10.4, 9.4)}));
        return;
    }
    case U'📄':
        p.drawPolygon(QPolygonF({QPointF(3, 1.5), QPointF(10, 1.5), QPointF(13, 4.5),
                                 QPointF(13, 14.5), QPointF(3, 14.5)}));
        for (double y : {6.5, 9.0, 11.5})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        return;
    case U'💾':
        p.drawPolygon(QPolygonF({QPointF(1.5, 1.5), QPointF(12, 1.5), QPointF(14.5, 4),
                                 QPointF(14.5, 14.5), QPointF(1.5, 14.5)}));
        p.drawRect(QRectF(4.5, 1.5, 6, 4));
        p.drawRect(QRectF(4, 9, 8, 5.5));
        return;
    case U'☀':
        p.drawEllipse(QPointF(8, 8), 3, 3);
        for (int k = 0; k < 8; ++k) {
            // Rays stand 45° apart, from radius 4.8 to 6.8. For k = 2 the ray runs from (8, 12.8)
            // to (8, 14.8), so even with half the pen's width it stays inside the grid.
            const double a = k * M_PI / 4;
            p.drawLine(QPointF(8 + 4.8 * std::cos(a), 8 + 4.8 * std::sin(a)),
                       QPointF(8 + 6.8 * std::cos(a), 8 + 6.8 * std::sin(a)));
        }
        return;
    case U'🌙': {
        QPainterPath disc, bite;
        disc.addEllipse(QPointF(8, 8), 6, 6);
        bite.addEllipse(QPointF(11.5, 5.5), 5.2, 5.2);
        // Cutting an offset circle out of the disc leaves the crescent as a single outline, open
        // to the upper right.
        p.drawPath(disc.subtracted(bite));
        return;
    }
    }
}

// Must list the same symbols as draw_symbol: one listed only here would give a blank icon, and its
// label would lose the symbol without a picture in its place.
bool has_drawing(char32_t symbol)
{
    switch (symbol) {
    case U'➕':
    case U'📂':
    case U'📁':
    case U'🌐':
    case U'🌍':
    case U'📍':
    case U'🔄':
    case U'📄':
    case U'💾':
    case U'☀':
    case U'🌙': return true;
    }
    return false;
}

// Draws its symbol at the size and pixel density each paint asks for, so
// that a scaled screen (125 %, 150 %) gets it sharp and a plain one draws no
// more than it shows. Each size is drawn once.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(char32_t symbol, const QColor &color) : symbol_(symbol), color_(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // At a ratio of 1.5 a 20 x 20 rect asks for a 30 x 30 pixmap, which drawPixmap fits back
        // into the 20 logical units, one pixmap pixel to each device pixel.
        const qreal dpr =
            painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * dpr, mode, state, dpr));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` is in device pixels already.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal) override
    {
        const auto key = std::pair{std::pair{size.width(), size.height()}, int(mode)};
        if (const auto it = drawn_.find(key); it != drawn_.end())
            return it->second;
        QPixmap pixmap = draw(size);
        // Disabled and selected looks as the style makes them for any icon.
        if (mode != QIcon::Normal) {
            // The style derives these looks from the option's palette, so it is filled in before
            // the call.
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        drawn_.emplace(key, pixmap);
        return pixmap;
    }
    QIconEngine *clone() const override { return new SymbolIconEngine(*this); }

private:
    QPixmap draw(const QSize &size) const
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling precedes the pen, whose width is therefore in grid units: 1.7 becomes 3.4 pixels
        // in a 32-pixel icon.
        p.scale(size.width() / 16.0, size.height() / 16.0);
        p.setPen(QPen(color_, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        draw_symbol(p, symbol_);
        p.end();
        return pixmap;
    }

    char32_t symbol_;
    QColor color_;
    // Keyed by width, height and mode. The on/off state is left out because it doesn't alter the
    // drawing, and the colour because it stays the same for the engine's life.
    std::map<std::pair<std::pair<int, int>, int>, QPixmap> drawn_;
};

} // namespace

QIcon symbol_icon(char32_t symbol, const QColor &color)
{
    if (!has_drawing(symbol))
        return {};
    // The QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(symbol, color));
}

void set_button_label(QPushButton *button, const QString &label, const QFont &font,
                      const QColor &color)
{
    const LabelSymbol split = split_label_symbol(label);
    const int side = QFontMetrics(font).height();
    const QIcon icon = split.symbol ? symbol_icon(split.symbol, color) : QIcon();
    // Covers both a label without a symbol and a symbol without a drawing. Clearing the icon
    // matters when the button is relabelled, or the previous one would remain.
    if (icon.isNull()) {
        button->setText(label);
        button->setIcon({});
        button->setAccessibleName(label);
        return;
    }
    button->setText(QStringLiteral(" ") + split.rest); // apart from the icon
    button->setIcon(icon);
    button->setAccessibleName(split.rest); // a screen reader says the words alone
    button->setIconSize(QSize(side, side));
}

} // namespace velamira
