#include "points/ui/table_controller.h"

#include "base/ui/command_action.h"
#include "points/ui/point_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace velamira {

TableController::TableController(WindowContext &context, std::function<void(PointRow &)> paste)
    : context_(context), paste_(std::move(paste))
{
    act_add_row = command_action(this, QStringLiteral("➕  Adaugă rând"), [this] { add_row(true); });
    act_add_row->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
}

void TableController::build_table(QVBoxLayout *layout)
{
    RowCommands commands;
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

void TableController::copy_result(const PointRow &row)
{
    const QString text = row.result_text();
    if (text.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    context_.status(QStringLiteral("Copiat: ") + text);
}

} // namespace velamira
