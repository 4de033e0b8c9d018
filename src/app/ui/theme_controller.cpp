#include "app/ui/theme_controller.h"

#include "base/theme.h"
#include "base/ui/command_action.h"

#include <QSignalBlocker>
#include <array>

namespace velamira {

ThemeController::ThemeController(WindowContext &ctx, std::function<void()> rebuild_interface)
    : ctx_(ctx), rebuild_interface_(std::move(rebuild_interface))
{
    // Whoever changes the theme (the button, the menu, a loaded profile),
    // the window follows once.
    connect(&ctx_.session, &Session::theme_changed, this, [this] { follow_theme(); });
    act_toggle = command_action(this, QString(), [this] { toggle_theme(); });
    for (const QString &name : Theme::names()) {
        theme_actions << command_action(this, name, [this, name] { _aplica_tema_meniu(name); });
    }
    label_actions();
}

void ThemeController::label_actions()
{
    act_toggle->setText(ctx_.palette().MODE == QLatin1String("dark") ? QStringLiteral("☀  Light")
                                                                     : QStringLiteral("🌙  Dark"));
    const QStringList names = Theme::names();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString mark =
            names[i] == ctx_.session.theme_name() ? QStringLiteral("● ") : QStringLiteral("   ");
        theme_actions[i]->setText(mark + names[i]);
    }
}

void ThemeController::toggle_theme()
{
    _rebuild_with_theme(ctx_.session.theme_name() == QLatin1String("Light")
                            ? QStringLiteral("Dark")
                            : QStringLiteral("Light"));
}

void ThemeController::_aplica_tema_meniu(const QString &nume)
{
    if (nume == ctx_.session.theme_name())
        return;
    _rebuild_with_theme(nume);
}

void ThemeController::_rebuild_with_theme(const QString &nume)
{
    ctx_.session.set_theme_name(Theme::canonical_name(nume));
}

void ThemeController::follow_theme()
{
    // The rows stay in the session; their texts are carried across trimmed,
    // as the fields show them, and the results go. The old widgets are not
    // told: they are about to be replaced.
    {
        const QSignalBlocker quiet(ctx_.session);
        for (const auto &row : ctx_.session.rows()) {
            const std::array<QString, 5> texts = row->get_values();
            for (int f = 0; f < 5; ++f)
                row->var(Field(f)).set(texts[std::size_t(f)]);
            row->set_result({});
        }
    }
    ctx_.session.set_results({});
    label_actions();
    rebuild_interface_();
    ctx_.status(QStringLiteral("Temă: ") + ctx_.session.theme_name());
}

} // namespace velamira
