#pragma once
// The process-wide active colour palette. Widgets read it when they are
// created; a theme change rebuilds them.
#include <QString>
#include <QStringList>

namespace velamira {

struct Palette {
    const char *BG, *PANEL, *PANEL_ALT, *BROWN, *BROWN_SOFT, *TEAL, *TEAL_SOFT, *TEXT, *TEXT_DIM,
        *BORDER, *FIELD_BG, *DANGER;
};

struct Theme {
    static inline QString NAME = QStringLiteral("Dark");
    static inline QString MODE = QStringLiteral("dark");
    // The Dark palette is active from program load on.
    static inline QString BG = QStringLiteral("#1d1a17");
    static inline QString PANEL = QStringLiteral("#272320");
    static inline QString PANEL_ALT = QStringLiteral("#322c27");
    static inline QString BROWN = QStringLiteral("#a9733f");
    static inline QString BROWN_SOFT = QStringLiteral("#c89b6e");
    static inline QString TEAL = QStringLiteral("#2f9e8f");
    static inline QString TEAL_SOFT = QStringLiteral("#46c2b0");
    static inline QString TEXT = QStringLiteral("#ece4da");
    static inline QString TEXT_DIM = QStringLiteral("#9a8f82");
    static inline QString BORDER = QStringLiteral("#46403a");
    static inline QString FIELD_BG = QStringLiteral("#15120f");
    static inline QString DANGER = QStringLiteral("#c25b4a");

    // Fixed text colours on accent buttons, the same in every theme.
    static constexpr const char *ON_TEAL = "#0c1413";
    static constexpr const char *ON_BROWN = "#1d1208";
    static constexpr const char *DELETE_HOVER = "#ff8a78";

    // Makes the named palette active; "dark" and "light" are read as "Dark"
    // and "Light", an unknown name keeps its name but takes the Dark colours.
    static void apply(const QString &name);

    // Theme names in menu order: Dark, Light, Ocean, Forest, Sunset, Mono.
    static QStringList names();
};

// Looks up a palette by exact name; null when there is none.
const Palette *find_palette(const QString &name);

} // namespace velamira
