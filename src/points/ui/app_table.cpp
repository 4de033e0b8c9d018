// The point table's commands on App: building it, adding and deleting rows
// and copying a row's result.
#include "app/ui/app.h"
#include "points/ui/point_table.h"
#include "points/ui/row_widget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace velamira {

void App::_build_table()
{
    // The table gets its commands as callbacks that capture this App, so App has to outlive the
    // table.
    RowCommands commands;
    commands.paste = [this](PointRow &row) { paste_into(row); };
    commands.copy = [this](PointRow &row) { copy_result(row); };
    commands.remove = [this](PointRow &row) { delete_row(&row); };
    table = new PointTable(*session_, std::move(commands), root);
    auto *holder = new QVBoxLayout;
    holder->setContentsMargins(18, 0, 18, 8);
    holder->addWidget(table);
    main_layout->addLayout(holder, 1);
}

PointRow *App::add_row(bool scroll)
{
    PointRow *row = session_->add_row();
    // The 50 ms delay leaves the layout time to take in the new row; scrolling at once could stop
    // at the old bottom. With `table` as context, the call is dropped if the table is destroyed
    // first.
    if (scroll)
        QTimer::singleShot(50, table, [this] { table->scroll_to_bottom(); });
    return row;
}

void App::delete_row(PointRow *row)
{
    // On success the row is destroyed inside this call, so `row` must not be used afterwards. On
    // refusal it is still valid.
    if (!session_->remove_row(row->index)) {
        dialogs->info(QStringLiteral("Info"),
                      QStringLiteral("Trebuie să rămână cel puțin un rând."));
        return;
    }
    status(QStringLiteral("Rând șters."));
}

void App::copy_result(const PointRow &row)
{
    // With no result to copy, the clipboard keeps what it held.
    const QString text = row.result_text();
    if (text.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    status(QStringLiteral("Copiat: ") + text);
}

} // namespace velamira
