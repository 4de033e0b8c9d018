#pragma once
// The theme commands of the main window: the theme button, the "Temă" menu
// and what every theme change brings. The session's theme name is the one
// place the active theme is kept; when it changes, the window's widgets are
// built again in the new palette, keeping what the user entered.
#include "points/ui/window_context.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;

namespace velamira {

class ThemeController : public QObject {
    Q_OBJECT
public:
    // `rebuild_interface` replaces every widget of the main window by new
    // ones in the colours of the session's theme, keeping the bulk box's text.
    ThemeController(WindowContext &ctx, std::function<void()> rebuild_interface);

    // The theme button: "Light" from any other theme, "Dark" from "Light".
    void toggle_theme();
    // A "Temă" menu entry: the theme already in use changes nothing.
    void _aplica_tema_meniu(const QString &nume);
    // Makes `nume` the session's theme; the window follows it.
    void _rebuild_with_theme(const QString &nume);

    // The commands the window places: the theme button, labelled with the
    // theme it leads to, and one "Temă" entry per theme, the current one
    // marked "● " and the others indented to match.
    QAction *act_toggle;
    QList<QAction *> theme_actions;

private:
    void follow_theme();
    // The labels above, after the session's theme.
    void label_actions();

    WindowContext &ctx_;
    std::function<void()> rebuild_interface_;
};

} // namespace velamira
