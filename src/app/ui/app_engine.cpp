// The conversion engine: PROJ's operations and the official grid, made at
// once or on a worker thread while the window shows.
#include "app/ui/app.h"
#include "base/resources.h"

#include <QAccessible>
#include <QMetaObject>
#include <cstdio>

namespace velamira {

namespace {

// The official grid is looked for beside the executable, then among the
// packaged resources when those live elsewhere; the national grid shipped
// with the program serves when TransDatRO's own is not there.
QStringList grid_dirs()
{
    return {_resource_dir(), _bundle_dir()};
}

void report(const EngineSetup &setup)
{
    if (!setup.ready) {
        std::fprintf(stderr, "PROJ: crearea transformărilor a eșuat: %s\n",
                     setup.proj_error.toUtf8().constData());
        return;
    }
    for (const QString &note : setup.notes)
        std::fprintf(stderr, "%s\n", note.toUtf8().constData());
}

} // namespace

void App::_build_transformers()
{
    converter_ = Converter{};
    if (!components.proj)
        return;
    report(set_up_engine(converter_, grid_dirs(), true));
}

void App::_start_engine()
{
    engine_waits_for_frame_ = false;
    _announce_engine_later();
    converter_ = Converter{};
    if (!components.proj)
        return;
    // Qt's first look for assistive tools connects to the session bus and,
    // where there is none, forks to start one. It goes first: the child of a
    // fork runs PROJ's fork handler, which hangs on a lock that the worker
    // may hold inside PROJ at that moment.
    QAccessible::isActive();
    // Taken over on this thread as soon as the worker is done, unless a
    // command needed it first.
    engine_setup_.start(grid_dirs(), true, [this] {
        QMetaObject::invokeMethod(
            this, [this] { _await_engine(); }, Qt::QueuedConnection);
    });
}

void App::_await_engine()
{
    // A command before the first frame starts the worker itself.
    if (engine_waits_for_frame_)
        _start_engine();
    const std::optional<EngineSetup> setup = engine_setup_.finish(converter_);
    if (!setup)
        return;
    report(*setup);
    if (!setup->ready) {
        // Without PROJ's database the window says what to install.
        components.proj = context_.components.proj = false;
        std::fprintf(stderr, "%s\n", missing_components_hint(components).toUtf8().constData());
    }
    // The window was built as if PROJ and a grid were found.
    if (!converter_.provider_ok())
        window_->_rebuild_interface();
}

} // namespace velamira
