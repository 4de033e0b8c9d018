#include "recognition/ui/bulk_box.h"

#include <QMimeData>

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
    insertPlainText(text);
    ensureCursorVisible();
}

} // namespace velamira
