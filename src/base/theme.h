#pragma once
// The six colour palettes. Which one is in use is the session's theme name:
// widgets take their colours from that palette when they are built, and a
// theme change builds them again.
#include <QString>
#include <QStringList>

namespace velamira {

struct Palette {
    QString MODE; // "dark" or "light"
    QString BG, PANEL, PANEL_ALT, BROWN, BROWN_SOFT, TEAL, TEAL_SOFT, TEXT, TEXT_DIM, BORDER,
        FIELD_BG, DANGER;
};

struct Theme {
    // Fixed text colours on accent buttons, the same in every theme.
    static constexpr const char *ON_TEAL = "#0c1413";
    static constexpr const char *ON_BROWN = "#1d1208";
    static constexpr const char *DELETE_HOVER = "#ff8a78";

    // The theme name a requested one stands for: "dark" and "light" are read
    // as "Dark" and "Light"; every other name is kept as it is.
    static QString canonical_name(const QString &requested);
    // The palette of a theme name (after canonical_name); an unknown name
    // takes the Dark colours.
    static const Palette &palette(const QString &name);

    // Theme names in menu order: Dark, Light, Ocean, Forest, Sunset, Mono.
    static QStringList names();
};

} // namespace velamira
