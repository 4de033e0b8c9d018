/*
 * Shows a long list of rows through a few reusable widget sets. The layout works out which rows
 * are on screen from the scrollbar's value and one height shared by every row, unbinds the sets
 * whose rows left, binds free ones to the rows that came in, and places them. Changes to the list
 * set `dirty_` and queue one layout, and `stale_` makes that layout also redraw sets that stay
 * bound. Code that needs up-to-date widgets or scroll range calls sync() first. The set holding
 * the focus stays bound off screen, so Tab can carry on from it.
 */
#include "points/ui/point_table.h"

#include "base/theme.h"
#include "base/ui/style.h"
#include "points/session.h"
#include "points/ui/row_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace velamira {

// The visible area that holds the row widgets. Tab and Shift+Tab inside it
// move through the rows in table order, scrolling as they go.
class RowsCanvas : public QWidget {
public:
    RowsCanvas(PointTable *table, QWidget *parent) : QWidget(parent), table_(table)
    {
        setAttribute(Qt::WA_StyledBackground);
        setObjectName(QStringLiteral("canvas"));
    }

protected:
    void resizeEvent(QResizeEvent *) override { table_->relayout(); }
    bool focusNextPrevChild(bool next) override
    {
        // The table tries first; when it declines, as at either end of the rows, Qt's own order
        // applies and the focus can leave the table.
        return table_->tab_from_focus(next) || QWidget::focusNextPrevChild(next);
    }

private:
    PointTable *table_;
};

namespace {

// `width` counts average characters of the heading font, not pixels.
struct Heading {
    const char *text;
    int width;
};
// Indexed by table column. The texts "A" and "B" are placeholders that update_headings() replaces
// with the axis names of the current direction.
const Heading HEADINGS[9] = {{"", 3},     {"Cod/Nume", 9}, {"A", 16},
                             {"B", 16},   {"Z / Cotă", 9}, {"Descriere", 13},
                             {"Maps", 8}, {"Copiază", 8},  {"", 3}};

} // namespace

QString column_heading(int column, Direction direction)
{
    const CoordinateSystem &system = source_system(direction);
    switch (column) {
    case 1: return QStringLiteral("Cod/Nume");
    case 2: return QString::fromUtf8(system.axes[0].column_heading);
    case 3: return QString::fromUtf8(system.axes[1].column_heading);
    case 4: return QStringLiteral("Z / Cotă");
    case 5: return QStringLiteral("Descriere");
    }
    // The mark and button columns, and numbers out of range, have no heading here.
    return {};
}

PointTable::PointTable(Session &session, RowCommands commands, QWidget *parent)
    : QFrame(parent), session_(session), commands_(std::move(commands))
{
    setObjectName(QStringLiteral("table"));
    const Palette &pal = Theme::palette(session_.theme_name());
    setStyleSheet(QStringLiteral("QFrame#table { background: %1; }"
                                 "QWidget#hdr { background: %2; }"
                                 "QWidget#hdr QLabel { color: %3; font: %5;"
                                 "  background: %2; }"
                                 "QWidget#canvas, QWidget#area { background: %4; }")
                      .arg(pal.BORDER, pal.BG, pal.BROWN_SOFT, pal.PANEL, css_font(9, true)));
    auto *outer = new QVBoxLayout(this);
    // The frame's own background is the border colour, so this one-pixel margin shows as a line
    // around the table.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    hdr = new QWidget(this);
    hdr->setObjectName(QStringLiteral("hdr"));
    hdr->setAttribute(Qt::WA_StyledBackground);
    auto *hl = new QHBoxLayout(hdr);
    // The side margins and spacing equal those of RowWidget's grid, which also stretches columns 1
    // to 5, so the headings line up with the fields below.
    hl->setContentsMargins(8, 4, 8, 4);
    hl->setSpacing(6);
    for (int i = 0; i < 9; ++i) {
        auto *label = new QLabel(QString::fromUtf8(HEADINGS[i].text), hdr);
        label->ensurePolished(); // the table's heading font, for the measures below
        // With an average character of 6 pixels, a heading of width 9 gets at least 54 pixels, or
        // more if its text is longer.
        label->setMinimumWidth(std::max(label->fontMetrics().averageCharWidth() * HEADINGS[i].width,
                                        label->fontMetrics().horizontalAdvance(label->text())));
        hl->addWidget(label, (i >= 1 && i <= 5) ? 1 : 0);
        hdr_labels << label;
    }
    hdr_labels[4]->setToolTip(QStringLiteral(
        "Cota se copiază neschimbată în ambele sensuri, nu se transformă: o cotă GNSS "
        "(elipsoidală) este cu 29–46 m mai mare decât cota Marea Neagră 1975."));
    outer->addWidget(hdr);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    area->setAttribute(Qt::WA_StyledBackground);
    auto *al = new QHBoxLayout(area);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(0);
    canvas = new RowsCanvas(this, area);
    scrollbar = new QScrollBar(Qt::Vertical, area);
    al->addWidget(canvas, 1);
    al->addWidget(scrollbar);
    outer->addWidget(area, 1);
    connect(scrollbar, &QScrollBar::valueChanged, this, [this] { relayout(); });
    // One row is marked at a time: every visible mark follows the choice.
    connect(&session_, &Session::selection_changed, this, [this] { refresh_marks(); });
    connect(&session_, &Session::row_updated, this, [this](int index) { refresh_row(index); });
    // Positions changed: stripes, marks and accessible names follow them.
    connect(&session_, &Session::rows_changed, this, [this] {
        // A row that stays on screen keeps its set and is not bound again, so without this flag
        // one that moved from index 3 to 2 would keep its old stripe and number.
        stale_ = true;
        rows_changed();
    });
    // A removed row's widgets are released before the row goes.
    connect(&session_, &Session::row_removed, this, [this](const PointRow *row) { release(row); });
    connect(&session_, &Session::direction_changed, this, [this] { update_headings(); });
    // The signal reports only later changes, so the first headings are set here.
    update_headings();
}

void PointTable::update_headings()
{
    for (int column : {2, 3}) {
        QLabel *label = hdr_labels[column];
        label->setText(column_heading(column, session_.direction()));
        // Never narrower than its heading.
        label->setMinimumWidth(
            std::max(label->fontMetrics().averageCharWidth() * HEADINGS[column].width,
                     label->fontMetrics().horizontalAdvance(label->text())));
    }
    refresh_all(); // the fields' accessible names follow the headings
}

RowWidget *PointTable::bound_to(const PointRow *row) const
{
    // A plain search is enough: the list holds only the rows on screen and perhaps the focused
    // one.
    for (RowWidget *w : bound_)
        if (w->row() == row)
            return w;
    return nullptr;
}

void PointTable::refresh_row(int index)
{
    if (stale_)
        return; // the coming layout refreshes every row on screen
    if (index < 0 || std::size_t(index) >= session_.rows().size())
        return;
    if (RowWidget *w = bound_to(session_.rows()[std::size_t(index)].get()))
        w->refresh();
}

int PointTable::row_height()
{
    // Measured once, on a real widget set, and then used for every row; all positions and the
    // scroll range rest on rows being equally high. The probe stays in the pool for a later row.
    if (row_height_ == 0) {
        RowWidget *probe = take_widget(0);
        // One pixel of the panel shows above and below every row.
        row_height_ = probe->sizeHint().height() + 2;
        // Without an explicit hide, Qt would show this unbound child together with the canvas.
        probe->hide();
    }
    return row_height_;
}

RowWidget *PointTable::take_widget(int parity)
{
    // A free set of the right stripe is preferred because one of the other stripe needs a new
    // style sheet when bound. The pool grows only when no set is free. The set returned still
    // counts as free until bound, so bind it before asking for another.
    RowWidget *fallback = nullptr;
    for (RowWidget *w : pool_) {
        if (w->row())
            continue;
        if (w->parity() == parity)
            return w;
        fallback = w;
    }
    if (fallback)
        return fallback;
    auto *w = new RowWidget(this, canvas, parity);
    pool_ << w;
    return w;
}

bool PointTable::focus_in(RowWidget *w) const
{
    QWidget *f = QApplication::focusWidget();
    return f && w->isAncestorOf(f);
}

void PointTable::rows_changed()
{
    // Many changes in a row, such as 500 rows added in a loop, queue a single layout, which runs
    // once control is back in the event loop.
    if (dirty_)
        return;
    dirty_ = true;
    QTimer::singleShot(0, this, [this] { sync(); });
}

void PointTable::sync()
{
    // A queued call that finds the layout already done does nothing.
    if (dirty_)
        relayout();
}

void PointTable::relayout()
{
    // Cleared first, so a change reported during the layout queues another one.
    dirty_ = false;
    const int h = row_height();
    const int n = int(session_.rows().size());
    const int view_h = canvas->height();
    const int total = n * h;
    // A new range can clamp the value, and its signal would start a second layout inside this one.
    scrollbar->blockSignals(true);
    scrollbar->setRange(0, std::max(0, total - view_h));
    scrollbar->setPageStep(std::max(1, view_h));
    scrollbar->setSingleStep(std::max(1, view_h / 10));
    scrollbar->blockSignals(false);
    // Read after the range is set, since a shorter list may have moved it.
    const int offset = scrollbar->value();
    // With rows of 50 pixels, an offset of 130 and a view of 140, this gives rows 130 / 50 = 2 to
    // 270 / 50 = 5, both partly visible. An empty table gives 0 and -1, so the loops over rows do
    // nothing.
    const int first = std::min(n, offset / h);
    const int last = std::min(n - 1, (offset + view_h) / h);

    // Release widgets whose row left the screen, except the one with the focus.
    for (int i = bound_.size() - 1; i >= 0; --i) {
        // Walked from the end, because removing an entry shifts those after it.
        RowWidget *w = bound_[i];
        PointRow *row = w->row();
        const bool visible = row && row->index >= first && row->index <= last;
        if (!row || (!visible && !focus_in(w))) {
            w->bind(nullptr);
            hide_widget(w);
            bound_.removeAt(i);
        }
    }
    for (int i = first; i <= last; ++i) {
        PointRow *row = session_.rows()[size_t(i)].get();
        // A row already shown keeps its set, and with it the focus and text cursor.
        if (bound_to(row))
            continue;
        RowWidget *w = take_widget(i % 2);
        bound_ << w;
        w->bind(row);
    }
    const int width = canvas->width();
    for (RowWidget *w : bound_) {
        // Every set left here has a row, as the unbound ones were removed above. In the example
        // row 2 goes to 100 - 130 + 1 = -29, cut off by the top edge.
        const int index = w->row()->index;
        const bool visible = index >= first && index <= last;
        // A focused row off screen keeps its widgets, parked outside the view.
        const int y = visible ? index * h - offset + 1 : (index < first ? -2 * h : view_h + h);
        w->setGeometry(0, y, width, h - 2);
        w->show();
    }
    if (std::exchange(stale_, false))
        for (RowWidget *w : bound_)
            w->refresh();
}

RowWidget *PointTable::widget_for(const PointRow *row)
{
    // A row added a moment ago gets its widgets only from the pending layout.
    sync();
    return bound_to(row);
}

RowWidget *PointTable::show_row(PointRow *row)
{
    sync();
    const int h = row_height();
    // Scrolls no further than needed. In a view of 140 pixels at offset 0, row 5 with height 50
    // ends at 300, so the value becomes 160 and the row touches the bottom edge.
    const int top = row->index * h;
    if (top < scrollbar->value())
        scrollbar->setValue(top);
    else if (top + h > scrollbar->value() + canvas->height())
        scrollbar->setValue(top + h - canvas->height());
    // Needed when the value did not change, as no signal then ran the layout.
    relayout();
    return bound_to(row);
}

void PointTable::release(const PointRow *row)
{
    // Done at once rather than in the queued layout, because the row may be gone by then. The
    // layout is queued even for a row without widgets, since the rows below it move up.
    if (RowWidget *w = bound_to(row)) {
        w->bind(nullptr);
        hide_widget(w);
        bound_.removeOne(w);
    }
    rows_changed();
}

void PointTable::hide_widget(RowWidget *w)
{
    // Hiding a widget that has the focus makes Qt look for the next one through
    // focusNextPrevChild(); the flag keeps tab_from_focus() out of that.
    hiding_ = true;
    w->hide();
    hiding_ = false;
}

void PointTable::refresh_all()
{
    sync();
    // Rows off screen need nothing: their texts are read when a set is bound to them.
    for (RowWidget *w : bound_)
        w->refresh();
}

void PointTable::refresh_marks()
{
    sync();
    for (RowWidget *w : bound_)
        w->refresh_mark();
}

void PointTable::scroll_units(int units)
{
    sync();
    scrollbar->setValue(scrollbar->value() + units * scrollbar->singleStep());
}

void PointTable::scroll_to_top()
{
    sync();
    scrollbar->setValue(0);
}

void PointTable::scroll_to_bottom()
{
    // Without this the maximum could still be that of the old row count, leaving new rows below
    // the view.
    sync();
    scrollbar->setValue(scrollbar->maximum());
}

bool PointTable::tab_from_focus(bool next)
{
    QWidget *focus = QApplication::focusWidget();
    RowWidget *current = nullptr;
    for (RowWidget *w : bound_)
        if (focus && w->isAncestorOf(focus))
            current = w;
    // Hiding a released row moves the focus on through here too; that is
    // Qt's business, not a Tab through the table.
    if (!current || !current->row() || hiding_)
        return false;
    const QList<QWidget *> chain = current->tab_chain();
    const int k = chain.indexOf(focus);
    if (k < 0)
        return false;
    if (next ? k + 1 < chain.size() : k > 0) {
        // The Tab reasons make a line edit select its whole text, as it does in an ordinary Tab
        // order.
        chain[next ? k + 1 : k - 1]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Past the end of a row's chain: Tab on the delete button of row 4 goes to the name field of
    // row 5, and Shift+Tab on the name field of row 4 to the delete button of row 3.
    const int target = current->row()->index + (next ? 1 : -1);
    if (target < 0 || target >= int(session_.rows().size()))
        return false;
    // The row being left still has the focus here, so its set stays bound while the table scrolls.
    RowWidget *w = show_row(session_.rows()[size_t(target)].get());
    const QList<QWidget *> target_chain = w->tab_chain();
    QWidget *to = next ? target_chain.first() : target_chain.last();
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    relayout(); // the row we left may now be released
    return true;
}

} // namespace velamira
