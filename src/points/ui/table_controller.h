#pragma once
// The point table in the window: building it over the session's rows and
// its row commands (add, delete, copy a result). Pasting into a row belongs
// to the import and comes in from outside.
#include "points/ui/window_context.h"

#include <QObject>
#include <functional>

class QAction;
class QVBoxLayout;

namespace velamira {

class PointRow;
class PointTable;

class TableController : public QObject {
    Q_OBJECT
public:
    // `paste` is the row's "⮟ Maps" command.
    TableController(WindowContext &context, std::function<void(PointRow &)> paste);

    // The table, added to `layout`; again after every theme change.
    void build_table(QVBoxLayout *layout);
    // Adds an empty row; with `scroll` the table then shows the end.
    PointRow *add_row(bool scroll = true);
    // Deletes the row unless it is the only one left.
    void delete_row(PointRow *row);
    // Puts the row's result on the clipboard.
    void copy_result(const PointRow &row);
    // Leaves one empty row, after asking when any row holds text.
    void clear_table();
    // Marks the next row below the marked one whose conversion failed,
    // from the top again after the last, and scrolls to it.
    void next_error();

    PointTable *table = nullptr; // null while the window is rebuilt

    // "➕  Adaugă rând", also Ctrl+N: an empty row, the table scrolled to it.
    QAction *act_add_row;
    // "Golește tabelul".
    QAction *act_clear;
    // "Următoarea eroare", also F8.
    QAction *act_next_error;

private:
    WindowContext &context_;
    std::function<void(PointRow &)> paste_;
};

} // namespace velamira
