#pragma once
// The main window's frame: icon, size and position, scrollbar style.
class QWidget;

namespace velamira {

struct Palette;

// Gives the window the program's icon: on Windows from "velamira.ico" when it
// loads, otherwise from the "icon_{size}.png" images, which then also become
// every later window's icon. A missing or unreadable file is skipped silently.
void set_app_icon(QWidget *root);
// Sizes the window to w x h, clamped to the screen, and centres it.
void _center_window(QWidget *root, int w, int h);
// Position and size for a screen of sw x sh: {x, y, w, h}.
struct WindowGeometry {
    int x, y, w, h;
};
WindowGeometry centred_geometry(int sw, int sh, int w, int h);
// The flat widget style with the palette's scrollbar colours.
void style_scrollbars(const Palette &palette);
// Makes assistive tools (screen readers, the desktop's accessibility bus) see
// `root`, a plain widget, as the program's window (a frame) rather than as
// an anonymous filler.
void give_window_role(QWidget *root);

} // namespace velamira
