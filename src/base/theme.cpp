/*
 * Turns a constant table of colour strings into Palette objects and finds them by theme name. The
 * table feeds both the list of names and the palettes, which are built together on the first
 * lookup. A palette sits at the same index as its table entry, so a name found in the table gives
 * the position of its colours.
 */
#include "base/theme.h"

#include <array>
#include <utility>

namespace velamira {

namespace {

// Role order: BG, PANEL, PANEL_ALT, BROWN, BROWN_SOFT, TEAL, TEAL_SOFT, TEXT,
// TEXT_DIM, BORDER, FIELD_BG, DANGER.
using Colours = std::array<const char *, 12>;
// The order matters twice: names() returns it as it stands, and entry 0 supplies the colours for
// unknown names. The count 6 is repeated in palettes(), so both must change when a theme is added.
const std::array<std::pair<const char *, Colours>, 6> THEMES = {{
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

Palette make_palette(const char *name, const Colours &c)
{
    auto q = [](const char *s) { return QString::fromLatin1(s); };
    // The values fill Palette by position: MODE first, then c[0] to c[11] in the order the fields
    // are declared. All are strings, so a swapped pair would still compile and show wrong colours.
    // Only the exact name "Light" gives the light mode; a further pale theme would need its own
    // case here.
    return {QString::fromLatin1(qstrcmp(name, "Light") == 0 ? "light" : "dark"),
            q(c[0]),
            q(c[1]),
            q(c[2]),
            q(c[3]),
            q(c[4]),
            q(c[5]),
            q(c[6]),
            q(c[7]),
            q(c[8]),
            q(c[9]),
            q(c[10]),
            q(c[11])};
}

// Made once, read-only afterwards.
const std::array<Palette, 6> &palettes()
{
    // A static local is initialised once even when threads race to it, and it lives until the
    // program exits, so references handed out by palette() stay valid.
    static const std::array<Palette, 6> all = [] {
        std::array<Palette, 6> out;
        for (std::size_t i = 0; i < THEMES.size(); ++i)
            out[i] = make_palette(THEMES[i].first, THEMES[i].second);
        return out;
    }();
    return all;
}

} // namespace

QString Theme::canonical_name(const QString &requested)
{
    // The match is case-sensitive: "DARK" passes through unchanged and gets the Dark colours only
    // through the fallback in palette().
    if (requested == QLatin1String("dark"))
        return QStringLiteral("Dark");
    if (requested == QLatin1String("light"))
        return QStringLiteral("Light");
    return requested;
}

const Palette &Theme::palette(const QString &name)
{
    const QString canonical = canonical_name(name);
    for (std::size_t i = 0; i < THEMES.size(); ++i)
        if (canonical == QLatin1String(THEMES[i].first))
            return palettes()[i];
    return palettes()[0];
}

QStringList Theme::names()
{
    QStringList out;
    for (const auto &entry : THEMES)
        out << QString::fromLatin1(entry.first);
    return out;
}

} // namespace velamira
