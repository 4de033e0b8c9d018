#include "base/theme.h"

#include <array>
#include <utility>

namespace velamira {

namespace {

// Role order: BG, PANEL, PANEL_ALT, BROWN, BROWN_SOFT, TEAL, TEAL_SOFT, TEXT,
// TEXT_DIM, BORDER, FIELD_BG, DANGER.
const std::array<std::pair<const char *, Palette>, 6> THEMES = {{
    {"Dark",
     {"#1d1a17", "#272320", "#322c27", "#a9733f", "#c89b6e", "#2f9e8f", "#46c2b0", "#ece4da",
      "#9a8f82", "#46403a", "#15120f", "#c25b4a"}},
    {"Light",
     {"#f4efe8", "#ffffff", "#efe7db", "#a9733f", "#8a5a2c", "#2f9e8f", "#1f8073", "#2a241e",
      "#7a6f62", "#d8cdbd", "#ffffff", "#c0392b"}},
    {"Ocean",
     {"#0e1b26", "#13283a", "#1b3349", "#e08e3c", "#f0ad5e", "#2aa9c4", "#54cae3", "#e3eef5",
      "#8aa3b3", "#234458", "#0a151e", "#e0584a"}},
    {"Forest",
     {"#13201a", "#1c2e25", "#264033", "#c08a3e", "#dcab63", "#3fae6e", "#5fd089", "#e6efe7",
      "#90a596", "#314f3f", "#0e1813", "#cd5b4a"}},
    {"Sunset",
     {"#241419", "#341e23", "#46282d", "#e8954a", "#ffb56e", "#d56b8a", "#f08fab", "#f4e6e2",
      "#b08f8a", "#5a3138", "#1c0f13", "#e0584a"}},
    {"Mono",
     {"#1a1a1a", "#242424", "#2f2f2f", "#8c8c8c", "#b0b0b0", "#bdbdbd", "#e0e0e0", "#ededed",
      "#8f8f8f", "#3d3d3d", "#121212", "#c25b4a"}},
}};

const QStringList LIGHT_THEMES = {QStringLiteral("Light")};

} // namespace

const Palette *find_palette(const QString &name)
{
    for (const auto &[theme, palette] : THEMES)
        if (name == QLatin1String(theme))
            return &palette;
    return nullptr;
}

QStringList Theme::names()
{
    QStringList out;
    for (const auto &entry : THEMES)
        out << QString::fromLatin1(entry.first);
    return out;
}

void Theme::apply(const QString &requested)
{
    QString name = requested;
    if (name == QLatin1String("dark"))
        name = QStringLiteral("Dark");
    else if (name == QLatin1String("light"))
        name = QStringLiteral("Light");
    const Palette *p = find_palette(name);
    if (!p)
        p = find_palette(QStringLiteral("Dark"));
    NAME = name;
    MODE = LIGHT_THEMES.contains(name) ? QStringLiteral("light") : QStringLiteral("dark");
    BG = p->BG;
    PANEL = p->PANEL;
    PANEL_ALT = p->PANEL_ALT;
    BROWN = p->BROWN;
    BROWN_SOFT = p->BROWN_SOFT;
    TEAL = p->TEAL;
    TEAL_SOFT = p->TEAL_SOFT;
    TEXT = p->TEXT;
    TEXT_DIM = p->TEXT_DIM;
    BORDER = p->BORDER;
    FIELD_BG = p->FIELD_BG;
    DANGER = p->DANGER;
}

} // namespace velamira
