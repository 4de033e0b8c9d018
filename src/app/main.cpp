// VelaMira: converts point coordinates between WGS84 and Stereo70.
#include "app/core/font_config_warmup.h"
#include "app/core/launch_files.h"
#include "app/ui/app.h"
#include "app/ui/appearance.h"
#include "app/ui/window.h"
#include "base/version.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstring>
#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// Under Wine, Qt's GDI font engine can fail on the host's colour emoji font,
// which Wine offers as a fallback for the emoji of some menu entries;
// FreeType reads it.
// Real Windows keeps its native engine.
void use_freetype_under_wine()
{
#if defined(_WIN32)
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll && GetProcAddress(ntdll, "wine_get_version") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
}

// `velamira --version` answers on the terminal, before any window. On
// Windows a window program has no console of its own: it writes to the one
// it was started from, unless its output is already redirected.
bool print_version(int argc, char **argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--version") != 0)
        return false;
#if defined(_WIN32)
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        std::freopen("CONOUT$", "w", stdout);
#endif
    std::printf("VelaMira %s\n", velamira::APP_VERSION);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (print_version(argc, argv))
        return std::fflush(stdout) == 0 ? 0 : 1;
    use_freetype_under_wine();
    velamira::FontConfigWarmup font_config;
    // The menus stay in the window, drawn in its theme. A desktop's global
    // menu bar would also cost a session-bus connection (and, without a bus,
    // the start of one) before the window shows.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("VelaMira"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ro.orvanta.VelaMira"));
    velamira::install_font_substitutions();
    velamira::install_translations(&application);

    QWidget root;
    // The session starts in the Dark theme.
    const velamira::Palette &start_palette = velamira::Theme::palette(QStringLiteral("Dark"));
    velamira::style_scrollbars(start_palette);
    velamira::apply_dialog_palette(start_palette);
    font_config.finish(); // the window measures its texts from here on
    // PROJ and the official grid are made while the window shows; a missing
    // PROJ is found and said then.
    velamira::App app(&root, velamira::Components{}, {}, {}, velamira::EngineStart::in_background);
    // Files named on the command line ("Open with", the desktop entry's %F)
    // open as their import commands would, once the window is up.
    app.files_at_start = velamira::files_from_arguments(application.arguments().mid(1));
    velamira::_center_window(&root, 1040, 860);
    root.show();
    root.raise();
    root.activateWindow();
    // The icon's images are read once the window's first frame is drawn,
    // which needs none of them.
    QObject::connect(&app, &velamira::App::first_frame_drawn, &root,
                     [&root] { velamira::set_app_icon(&root); });
    return application.exec();
}
