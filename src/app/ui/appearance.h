#pragma once
// How the program looks outside its own widgets: fonts where the named ones
// are missing, Romanian in Qt's own dialogs, and the active palette for
// message boxes and Qt's dialogs.
class QCoreApplication;

namespace velamira {

struct Palette;

// Maps "Segoe UI", "Segoe UI Semibold" and "Consolas" to close fonts that a
// Debian system has, with the colour emoji font ahead of any black-and-white
// symbol font.
void install_font_substitutions();
// Loads Qt's Romanian translations when the system has them, and the
// program's own table for the texts of Qt's dialogs in any case.
void install_translations(QCoreApplication *application);
// The application palette from the active Theme: message boxes, file dialogs
// and prompts follow the theme of the window.
void apply_dialog_palette(const Palette &palette);

} // namespace velamira
