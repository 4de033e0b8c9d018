#pragma once
// Placement of the read-only text dialogs over the main window.
#include <QPoint>
#include <QRect>

namespace velamira {

// The top-left corner of a `w` x `h` dialog centred on `main`: each offset
// (main size minus dialog size, halved) rounds down, and a negative result
// becomes 0. Nothing keeps the dialog inside the screen's right or bottom.
QPoint text_dialog_position(const QRect &main, int w, int h);

} // namespace velamira
