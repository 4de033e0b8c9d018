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
    // Ready unless PROJ is missing. The window's start makes it on a worker
    // thread: read it through engine(), which waits for it.
    const Converter &converter;
    ParallelConverter &pool; // the worker threads of long conversions
    Components components;
    // Replaces the footer's one-line message.
    std::function<void(const QString &)> status;
    // While the engine is still being made: whether it is, and the wait for
    // it. Empty when it was made at once.
    std::function<bool()> engine_pending = {};
    std::function<void()> await_engine = {};

    // The engine, once it is there.
    const Converter &engine() const
    {
        if (await_engine)
            await_engine();
        return converter;
    }
    // Whether the engine is still being made; what depends on it is shown
    // as if PROJ and the grid were found until it is there.
    bool engine_coming() const { return engine_pending && engine_pending(); }

    // The colours of the session's theme; widgets take them when built.
    const Palette &palette() const { return Theme::palette(session.theme_name()); }
};

} // namespace velamira
