/*
 * Sets up the point table and its actions and carries out the commands on its rows. Row commands
 * arrive through the callbacks made in build_table and the actions through the lambdas of the
 * constructor; except for pasting, which goes on to the function handed in, they end in the
 * methods below. Those work on the session's rows and report in the status line. The table pointer
 * may be null, so each method that scrolls tests it first.
 */
#include "points/ui/table_controller.h"

#include "base/ui/command_action.h"
#include "points/ui/point_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace velamira {

TableController::TableController(WindowContext &context, std::function<void(PointRow &)> paste)
    : context_(context), paste_(std::move(paste))
{
    act_add_row = command_action(this, QStringLiteral("➕  Adaugă rând"), [this] { add_row(true); });
    act_add_row->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    act_clear = command_action(this, QStringLiteral("Golește tabelul"), [this] { clear_table(); });
    act_next_error =
        command_action(this, QStringLiteral("Următoarea eroare"), [this] { next_error(); });
    act_next_error->setShortcut(QKeySequence(Qt::Key_F8));
}

void TableController::build_table(QVBoxLayout *layout)
{
    RowCommands commands;
    // The callbacks keep `this`, so the controller must outlive the table that holds them.
    commands.paste = [this](PointRow &row) { paste_(row); };
    commands.copy = [this](PointRow &row) { copy_result(row); };
    commands.remove = [this](PointRow &row) { delete_row(&row); };
    table = new PointTable(context_.session, std::move(commands), context_.window);
    auto *holder = new QVBoxLayout;
    holder->setContentsMargins(18, 0, 18, 8);
    holder->addWidget(table);
    layout->addLayout(holder, 1);
}

PointRow *TableController::add_row(bool scroll)
{
    PointRow *row = context_.session.add_row();
    // The table is also the timer's context object: if it is destroyed within the 50 ms, the call
    // is dropped. The pointer is copied because the member may name another table by then.
    if (scroll && table)
        QTimer::singleShot(50, table, [t = table] { t->scroll_to_bottom(); });
    return row;
}

void TableController::delete_row(PointRow *row)
{
    if (!context_.session.remove_row(row->index)) {
        context_.dialogs.info(QStringLiteral("Info"),
                              QStringLiteral("Trebuie să rămână cel puțin un rând."));
        return;
    }
    context_.status(QStringLiteral("Rând șters."));
}

void TableController::clear_table()
{
    Session &session = context_.session;
    // One non-empty field is enough, and a field of blanks counts as text. Rows that are all empty
    // are cleared without a question.
    const bool has_text = std::any_of(session.rows().begin(), session.rows().end(), [](auto &row) {
        const std::array<QString, 5> values = row->get_values();
        return std::any_of(values.begin(), values.end(), [](auto &v) { return !v.isEmpty(); });
    });
    if (has_text &&
        !context_.dialogs.ask_yes_no(QStringLiteral("Golește tabelul"),
                                     QStringLiteral("Ștergi toate rândurile din tabel? Punctele "
                                                    "lor nu pot fi recuperate.")))
        return;
    session.clear_rows();
    if (table)
        table->scroll_to_top();
    context_.status(QStringLiteral("Tabel golit."));
}

void TableController::next_error()
{
    const Session::Rows &rows = context_.session.rows();
    const std::size_t n = rows.size();
    const std::size_t start = std::size_t(std::max(0, context_.session.selected_index()));
    // Visits each row once and the marked one last: with 5 rows and index 3 marked the order is 4,
    // 0, 1, 2, 3. A lone error is thus found again, and with no rows the modulo is never reached.
    for (std::size_t step = 1; step <= n; ++step) {
        PointRow *row = rows[(start + step) % n].get();
        if (row->result_ok())
            continue;
        context_.session.set_selected_index(row->index);
        if (table)
            table->show_row(row);
        const QString why =
            row->failure_reason().isEmpty() ? row->result_line() : row->failure_reason();
        // Indexes count from 0, the message from 1. The reason is filled in last, so a %1 inside
        // it is not taken for a placeholder.
        context_.status(QStringLiteral("Rândul %1: %2").arg(row->index + 1).arg(why));
        return;
    }
    context_.status(QStringLiteral("Nicio eroare în tabel."));
}

void TableController::copy_result(const PointRow &row)
{
    const QString text = row.result_text();
    // Without a result the clipboard keeps what it holds.
    if (text.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    context_.status(QStringLiteral("Copiat: ") + text);
}

} // namespace velamira
