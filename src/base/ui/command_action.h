#pragma once
// A command of the window as a QAction: its controller owns it, the main
// window places it in a menu (under its text) or on a button (under its icon
// text), and either runs it.
#include <QAction>
#include <QObject>
#include <QString>
#include <utility>

namespace velamira {

// `button_text`, when given, is the command's label on a button, where the
// menu's would be too long.
template <typename Command>
QAction *command_action(QObject *owner, const QString &text, Command command,
                        const QString &button_text = {})
{
    auto *action = new QAction(text, owner);
    if (!button_text.isEmpty())
        action->setIconText(button_text);
    QObject::connect(action, &QAction::triggered, owner, std::move(command));
    return action;
}

} // namespace velamira
