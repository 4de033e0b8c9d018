#pragma once
// The look that the window's builders share: plain labels, flat buttons and
// the style-sheet fonts they are written with. Colours come from the caller
// (usually Theme), so a rebuilt window picks up the active palette.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace velamira {

// The tick of a ticked check box or menu entry: a style sheet's
// "image: url(...)" over a TEAL background, dark as all text on TEAL, so a
// ticked box looks ticked in every theme (a filled box alone reads as empty
// where the fill is light).
inline constexpr const char *TICK_IMAGE = ":/velamira/tick.png";

// The family the window asks for in place of `family`, a font Windows has
// ("Segoe UI", "Segoe UI Semibold", "Consolas"): the family itself where it
// is installed, else the first installed of its substitutes, so that Qt
// finds the font at once instead of asking the system's font configuration
// for every size and weight of a missing one.
QString window_family(const QString &family);

// A style-sheet font: css_font(9, true) gives "bold 9pt 'Segoe UI'" (with the
// family window_family gives).
QString css_font(int points, bool bold = false, const QString &family = QStringLiteral("Segoe UI"));

// A label showing `text` as plain text, on a transparent background.
QLabel *styled_label(const QString &text, const QString &color, const QString &font,
                     QWidget *parent);

// The colours, font and inner spacing of a flat, borderless button. An empty
// hover or pressed background leaves that state as the normal one.
struct ButtonLook {
    QString background;
    QString text;
    QString font;
    int pad_x = 10;
    int pad_y = 4;
    QString hover_background = {};
    QString hover_text = {}; // the normal text colour when empty
    QString pressed_background = {};
};

QString button_sheet(const ButtonLook &look);

// A flat button with the hand cursor and its label as accessible name.
QPushButton *flat_button(const QString &text, const ButtonLook &look, QWidget *parent);

} // namespace velamira
