#pragma once
// The symbols that open the labels of the toolbar and the theme button
// ("📂  Importă fișier"). Where no font of the system draws one (Wine has no
// emoji font; an old Windows may lack one), the program draws its own icon
// beside the text instead of leaving an empty box.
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

// Whether `font`, with the fallback fonts the system gives it, draws `symbol`
// at about the size of its letters.
bool font_draws(const QFont &font, char32_t symbol);

// The program's own drawing of `symbol` in `color`, `size` pixels square;
// a null icon for a symbol it has no drawing of.
QIcon symbol_icon(char32_t symbol, const QColor &color, int size);

// Shows `label` on `button`: as it is when `font` draws its symbol (or it
// has none), else the text without the symbol beside the program's icon in
// `color`.
void set_button_label(QPushButton *button, const QString &label, const QFont &font,
                      const QColor &color);

} // namespace velamira
