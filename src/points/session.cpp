/*
 * Keeps the rows and the user's choices, and reports each change by a signal sent after the new
 * value is stored. Rows are held by unique_ptr, so a PointRow pointer stays valid while the vector
 * grows, until that row is removed. Removal works in a fixed order: row_removed while the row
 * still exists, then its destruction, then rows_changed once indices and positions agree again.
 */
#include "points/session.h"

#include <QSignalBlocker>

namespace velamira {

Session::Session(QObject *parent) : QObject(parent) {}

Session::~Session() = default;

PointRow *Session::add_row()
{
    rows_.push_back(std::make_unique<PointRow>(this, int(rows_.size())));
    emit rows_changed();
    return rows_.back().get();
}

bool Session::remove_row(int index)
{
    if (rows_.size() <= 1 || index < 0 || std::size_t(index) >= rows_.size())
        return false;
    emit row_removed(rows_[std::size_t(index)].get());
    rows_.erase(rows_.begin() + index);
    reindex();
    return true;
}

void Session::remove_blank_rows()
{
    // Counts the rows still standing, so a table of blanks keeps its last one: of three blank rows
    // the first two go, and the third finds `remaining` at 1 and stays. Removed rows live on in
    // rows_ until `kept` replaces it.
    std::size_t remaining = rows_.size();
    Rows kept;
    kept.reserve(rows_.size());
    for (auto &row : rows_) {
        if (row->blank() && remaining > 1) {
            emit row_removed(row.get());
            --remaining;
        } else
            kept.push_back(std::move(row));
    }
    rows_ = std::move(kept);
    reindex();
}

void Session::clear_rows()
{
    for (auto &row : rows_)
        emit row_removed(row.get());
    rows_.clear();
    rows_.push_back(std::make_unique<PointRow>(this, 0));
    emit rows_changed();
    set_selected_index(0);
    set_results({});
}

void Session::clear_row_results()
{
    {
        const QSignalBlocker quiet(this); // one refresh for the whole table
        for (auto &row : rows_)
            row->set_result({});
    }
    // Must stay outside the block above: the blocker would swallow this rows_changed too.
    rows_refreshed();
}

void Session::reindex()
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->index = int(i);
    emit rows_changed();
}

void Session::set_selected_index(int index)
{
    selected_index_ = index;
    emit selection_changed(index);
}

void Session::set_direction(Direction direction)
{
    direction_ = direction;
    emit direction_changed(direction);
}

void Session::set_use_transdat(bool on)
{
    use_transdat_ = on;
    emit use_transdat_changed(on);
}

void Session::set_stereo_order(AxisOrder order)
{
    stereo_order_ = order;
    emit stereo_order_changed(order);
}

void Session::set_theme_name(const QString &name)
{
    theme_name_ = name;
    emit theme_changed(name);
}

void Session::set_results(ResultList results)
{
    results_ = std::move(results);
    emit results_changed();
}

void Session::set_last_saved(const QString &path)
{
    last_saved_ = path;
    emit last_saved_changed(path);
}

} // namespace velamira
