#pragma once
// The window's import commands: clipboard paste into a row or a new row, the
// bulk box with its button, and the import of text files through the box.
// The rows themselves are added by the core (import_into_session.h); this
// class asks, calls it and reports.
#include "points/ui/window_context.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QVBoxLayout;

namespace velamira {

class PointRow;
class PointTable;

class ImportController : public QObject {
public:
    // `table` gives the point table of the current build (it is rebuilt
    // with the window), or null while there is none.
    ImportController(WindowContext &context, std::function<PointTable *()> table);

    // Builds the bulk box area at the end of `layout`, the box holding the
    // two example lines. Runs again after every rebuild of the window.
    void build_bulk(QVBoxLayout *layout);
    // The box's text field, null before the first build.
    QPlainTextEdit *bulk_text() const { return bulk_text_; }
    // The box's whole text, empty when there is no box; the window carries
    // it across a rebuild.
    QString box_text() const;
    void set_box_text(const QString &text);

    // "📍  Adaugă din Google Maps": the clipboard's point as a new row.
    void paste_new();
    // "⮟ Maps" of a row: the clipboard's point into that row.
    void paste_into(PointRow &row);
    // "⮟ Descoperă și adaugă pe rânduri": the box's points as new rows.
    // False when the table would have too many rows: nothing was added.
    bool import_bulk();
    void import_file();
    // import_file from its second step on, for a file already chosen.
    void _import_file_path(const QString &path);

    // The commands the window places: the file import (menu and button) and
    // the paste as a new row.
    QAction *act_import_file;
    QAction *act_paste_new;

private:
    // Calls `scroll` on the table `ms` milliseconds from now, unless the
    // table is gone by then.
    void scroll_table_later(int ms, void (PointTable::*scroll)());

    WindowContext &ctx_;
    std::function<PointTable *()> table_;
    QPointer<QPlainTextEdit> bulk_text_;
    QString skipped_; // the last import's skipped lines, in words
};

} // namespace velamira
