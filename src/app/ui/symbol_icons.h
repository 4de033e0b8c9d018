#pragma once
// The symbols that open the labels of the toolbar and the theme button
// ("📂  Importă fișier") are drawn by the program, beside the text: they look
// the same on every system (Wine has no emoji font, Windows 10 draws its
// emoji flat, Linux in colour), and the window's first frame needs no emoji
// font, whose colour bitmaps are slow to load.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QPushButton;

namespace velamira {

// A label split into its leading symbol (0 when it has none) and the text
// after the blanks that follow the symbol.
struct LabelSymbol {
    char32_t symbol = 0;
    QString rest;
};
LabelSymbol split_label_symbol(const QString &label);

// The program's own drawing of `symbol` in `color`, at any size; a null icon
// for a symbol it has no drawing of.
QIcon symbol_icon(char32_t symbol, const QColor &color);

// Shows `label` on `button`: the text without its symbol beside the
// program's icon of it in `color`, as tall as a line of `font`; the label as
// it is when it has no symbol or the program no drawing of it. The button's
// accessible name is the text it shows, without the blank before it.
void set_button_label(QPushButton *button, const QString &label, const QFont &font,
                      const QColor &color);

} // namespace velamira
