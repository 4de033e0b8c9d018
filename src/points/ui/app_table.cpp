// The point table's commands on App: building it, adding, deleting and
// renumbering rows, and the direction-dependent headings.
#include "app/ui/app.h"
#include "points/ui/point_table.h"
#include "points/ui/row_widget.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace velamira {

void App::_build_table()
{
    table = new PointTable(this, root);
    auto *holder = new QVBoxLayout;
    holder->setContentsMargins(18, 0, 18, 8);
    holder->addWidget(table);
    main_layout->addLayout(holder, 1);
}

QString App::column_heading(int column) const
{
    switch (column) {
    case 1: return QStringLiteral("Cod/Nume");
    case 2:
        return is_wgs_mode() ? QStringLiteral("Latitudine (WGS84)")
                             : QStringLiteral("Est / X (Stereo70)");
    case 3:
        return is_wgs_mode() ? QStringLiteral("Longitudine (WGS84)")
                             : QStringLiteral("Nord / Y (Stereo70)");
    case 4: return QStringLiteral("Z / Cotă");
    case 5: return QStringLiteral("Descriere");
    }
    return {};
}

void App::_update_headers()
{
    table->hdr_labels[2]->setText(column_heading(2));
    table->hdr_labels[3]->setText(column_heading(3));
    table->refresh_all(); // the fields' accessible names follow the headings
}

PointRow *App::add_row(bool scroll)
{
    rows_.push_back(std::make_unique<PointRow>(this, int(rows_.size())));
    PointRow *row = rows_.back().get();
    table->rows_changed();
    if (scroll)
        QTimer::singleShot(50, table, [this] { table->scroll_to_bottom(); });
    return row;
}

void App::delete_row(PointRow *row)
{
    if (rows_.size() <= 1) {
        dialogs->info(QStringLiteral("Info"),
                      QStringLiteral("Trebuie să rămână cel puțin un rând."));
        return;
    }
    row->destroy();
    rows_.erase(rows_.begin() + row->index);
    _reindex();
    status(QStringLiteral("Rând șters."));
}

void App::_reindex()
{
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->index = int(i);
    table->rows_changed();
    table->refresh_all(); // stripes, marks and accessible names follow the positions
}

void App::_remove_blank_rows(size_t incoming)
{
    const auto blank = [](const PointRow &row) {
        return row.var_name.get().trimmed().isEmpty() && row.var_a.get().trimmed().isEmpty() &&
               row.var_b.get().trimmed().isEmpty();
    };
    size_t remaining = rows_.size();
    std::vector<std::unique_ptr<PointRow>> kept;
    kept.reserve(rows_.size() + incoming);
    for (auto &row : rows_) {
        if (blank(*row) && remaining > 1) {
            row->destroy();
            --remaining;
        } else {
            kept.push_back(std::move(row));
        }
    }
    rows_ = std::move(kept);
    _reindex();
}

} // namespace velamira
