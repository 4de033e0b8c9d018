#pragma once
// The point table: a heading row over a scrolling list of rows. Row data
// stays in the session; widgets exist only for the rows on screen (plus the
// row holding the keyboard focus), taken from a small pool and rebound as
// the table scrolls, so a table of 100,000 rows costs no more widgets than
// one of twenty.
#include "points/direction.h"

#include <QFrame>
#include <QList>
#include <functional>

class QLabel;
class QScrollBar;

namespace velamira {

class PointRow;
class RowWidget;
class RowsCanvas;
class Session;

// What the buttons of a row do; the table itself only shows the rows.
struct RowCommands {
    std::function<void(PointRow &)> paste;  // "⮟ Maps"
    std::function<void(PointRow &)> copy;   // "⧉ Copy"
    std::function<void(PointRow &)> remove; // "✕"
};

// The heading of a column (1 .. 5) in `direction`.
QString column_heading(int column, Direction direction);

class PointTable : public QFrame {
    Q_OBJECT
public:
    PointTable(Session &session, RowCommands commands, QWidget *parent);

    Session &session() const { return session_; }
    const RowCommands &commands() const { return commands_; }

    QWidget *hdr;
    QList<QLabel *> hdr_labels;
    QWidget *canvas; // the visible area holding the row widgets
    QScrollBar *scrollbar;

    // Rows were added, removed or renumbered; the layout follows before the
    // next paint, or at once with sync().
    void rows_changed();
    void sync();
    // The widgets showing `row` after making it visible.
    RowWidget *show_row(PointRow *row);
    // The widgets showing `row` now, or null when it is off screen.
    RowWidget *widget_for(const PointRow *row);
    void refresh_all();
    // Redraws the marks of the rows on screen from `selected_index`.
    void refresh_marks();

    void scroll_units(int units);
    void scroll_to_top();
    void scroll_to_bottom();
    int row_height();
    // Number of widget sets alive (bound or pooled).
    int widget_count() const { return int(pool_.size()); }

    void relayout();

private:
    friend class RowsCanvas;
    RowWidget *take_widget(int parity);
    bool focus_in(RowWidget *w) const;
    bool tab_from_focus(bool next);
    void hide_widget(RowWidget *w);
    RowWidget *bound_to(const PointRow *row) const;
    void release(const PointRow *row);
    void refresh_row(int index);
    void update_headings();

    Session &session_;
    RowCommands commands_;
    QList<RowWidget *> pool_;  // every widget set
    QList<RowWidget *> bound_; // those showing a row
    int row_height_ = 0;
    bool dirty_ = false;
    bool stale_ = false; // the bound rows' positions or contents changed
    bool hiding_ = false;
};

} // namespace velamira
