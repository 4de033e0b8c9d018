#pragma once
// The bulk box's text field: a plain text field that refuses pasted or dropped
// text with a line too long for it (see BOX_LINE_LIMIT), instead of freezing
// the window while it lays the line out, and text that would leave it with
// more lines than it takes (TABLE_ROW_LIMIT).
#include "recognition/import_text.h"

#include <QPlainTextEdit>
#include <functional>

namespace velamira {

class BulkBox : public QPlainTextEdit {
public:
    explicit BulkBox(QWidget *parent = nullptr);

    // Told about a refused text's first long line.
    std::function<void(const LongLine &)> on_refused;
    // Told about a refused text with the lines the box would have had.
    std::function<void(qsizetype)> on_too_many_lines;

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace velamira
