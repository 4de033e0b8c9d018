#pragma once
// What the commands of every feature in the window work with: the session,
// the conversion engine, the dialogs, the status line and the main window.
// The application object makes one and hands it to each feature's controller.
#include "base/components.h"
#include "base/theme.h"
#include "base/ui/dialogs.h"
#include "points/converter.h"
#include "points/parallel_convert.h"
#include "points/session.h"

#include <QString>
#include <functional>

class QWidget;

namespace velamira {

struct WindowContext {
    QWidget *window; // the main window: parent of child windows and dialogs
    Session &session;
    Dialogs &dialogs;
    const Converter &converter; // ready unless PROJ is missing
    ParallelConverter &pool;    // the worker threads of long conversions
    Components components;
    // Replaces the footer's one-line message.
    std::function<void(const QString &)> status;

    // The colours of the session's theme; widgets take them when built.
    const Palette &palette() const { return Theme::palette(session.theme_name()); }
};

} // namespace velamira
