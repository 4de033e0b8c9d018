#include "recognition/ui/bulk_box.h"

#include "points/table_rows.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace velamira {

BulkBox::BulkBox(QWidget *parent) : QPlainTextEdit(parent) {}

void BulkBox::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    // The clipboard's data is fetched from its owner while an event loop
    // runs, and in that loop the clipboard may drop `source`: read it once
    // and use only the copy from then on.
    const QString text = source->text();
    if (text.isEmpty())
        return;
    if (const auto line = first_line_longer_than(text, BOX_LINE_LIMIT)) {
        if (on_refused)
            on_refused(*line);
        return;
    }
    // The text replaces the selection: its first line joins the line where
    // the selection starts, its last the line where it ends.
    const QTextCursor cursor = textCursor();
    const int first = document()->findBlock(cursor.selectionStart()).blockNumber();
    const int last = document()->findBlock(cursor.selectionEnd()).blockNumber();
    const qsizetype lines = document()->blockCount() - (last - first) + box_line_count(text) - 1;
    if (lines > TABLE_ROW_LIMIT) {
        if (on_too_many_lines)
            on_too_many_lines(lines);
        return;
    }
    insertPlainText(text);
    ensureCursorVisible();
}

} // namespace velamira
