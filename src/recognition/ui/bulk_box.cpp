#include "recognition/ui/bulk_box.h"

#include <QMimeData>

namespace velamira {

BulkBox::BulkBox(QWidget *parent) : QPlainTextEdit(parent) {}

void BulkBox::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText()) {
        if (const auto line = first_line_longer_than(source->text(), BOX_LINE_LIMIT)) {
            if (on_refused)
                on_refused(*line);
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace velamira
