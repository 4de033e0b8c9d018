#pragma once
// What the user works on, for the whole run: the table's rows and the marked
// row, the direction, the TransDatRO choice, the theme's name, the results of
// the last conversion and the last saved file. The window shows it and the
// commands change it; the command-line companion drives the same commands
// on a session of its own.
//
// Every setter emits its signal once per call, also when the value stays the
// same: choosing the direction already chosen still runs its follow-ups.
#include "points/coordinate_system.h"
#include "points/direction.h"
#include "points/point_row.h"
#include "points/result_record.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace velamira {

class Session : public QObject {
    Q_OBJECT
public:
    using Rows = std::vector<std::unique_ptr<PointRow>>;

    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    // --- rows, in table order; each row's `index` is its position here ---
    const Rows &rows() const { return rows_; }
    // Appends an empty row.
    PointRow *add_row();
    // False, and nothing removed, when `index` is the only row left.
    bool remove_row(int index);
    // Removes the blank rows (no name, A or B), top to bottom, as long as
    // another row remains.
    void remove_blank_rows();
    // Removes every row, leaving one empty row, marked, and no results.
    void clear_rows();
    // Empties every row's result line.
    void clear_row_results();

    int selected_index() const { return selected_index_; }
    void set_selected_index(int index);

    Direction direction() const { return direction_; }
    void set_direction(Direction direction);
    // The system the rows' A and B are read in, and the results' system.
    const CoordinateSystem &source_system() const { return velamira::source_system(direction_); }
    const CoordinateSystem &target_system() const { return velamira::target_system(direction_); }
    // Whether the rows hold WGS84 points (the direction WGS84 -> Stereo70).
    bool is_wgs_mode() const { return source_system().geographic; }

    // The user's choice; whether it takes effect depends on a usable grid.
    bool use_transdat() const { return use_transdat_; }
    void set_use_transdat(bool on);

    // The order of unlabelled Stereo70 text pasted, imported and written.
    AxisOrder stereo_order() const { return stereo_order_; }
    void set_stereo_order(AxisOrder order);

    const QString &theme_name() const { return theme_name_; }
    void set_theme_name(const QString &name);

    // The results of the last conversion, in row order.
    const ResultList &results() const { return results_; }
    void set_results(ResultList results);

    // The path of the last saved export, if any.
    const std::optional<QString> &last_saved() const { return last_saved_; }
    void set_last_saved(const QString &path);

    // Tell the views that the texts or the result line of one row, or of
    // many rows, changed. Work on many rows blocks the session's signals
    // while it sets them and calls rows_refreshed() once at the end.
    void row_changed(int index) { emit row_updated(index); }
    void rows_refreshed() { emit rows_changed(); }

signals:
    void rows_changed(); // rows added, removed or renumbered
    void row_updated(int index);
    void row_removed(const PointRow *row); // before the row goes
    void selection_changed(int index);
    void direction_changed(Direction direction);
    void use_transdat_changed(bool on);
    void stereo_order_changed(AxisOrder order);
    void theme_changed(const QString &name);
    void results_changed();
    void last_saved_changed(const QString &path);

private:
    void reindex();

    Rows rows_;
    int selected_index_ = 0;
    Direction direction_ = Direction::wgs2st;
    bool use_transdat_ = true;
    AxisOrder stereo_order_ = AxisOrder::east_north;
    QString theme_name_ = QStringLiteral("Dark");
    ResultList results_;
    std::optional<QString> last_saved_;
};

} // namespace velamira
