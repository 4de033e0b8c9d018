#pragma once
// The bulk box's text field: a plain text field that refuses pasted or dropped
// text with a line too long for it (see BOX_LINE_LIMIT), instead of freezing
// the window while it lays the line out.
#include "recognition/import_text.h"

#include <QPlainTextEdit>
#include <functional>

namespace velamira {

class BulkBox : public QPlainTextEdit {
public:
    explicit BulkBox(QWidget *parent = nullptr);

    // Told about a refused text's first long line.
    std::function<void(const LongLine &)> on_refused;

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace velamira
