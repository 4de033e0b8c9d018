#pragma once
// Discovery of points in text that arrives in pieces, such as a file read in
// chunks or lines typed into a pipe.
#include "recognition/bulk.h"
#include "recognition/columns.h"
#include "recognition/import_text.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <vector>

namespace velamira {

// Finds the points that parse_bulk would find in the whole text, line by line
// as the lines are completed. Only the unfinished last line is held between
// pieces, and a line longer than `max_line` UTF-16 units is skipped instead
// of held, so that memory stays bounded whatever the length of the input.
class BulkStream {
public:
    // The bulk box's limit: a longer line is no line of points anywhere.
    static constexpr qsizetype MAX_LINE = BOX_LINE_LIMIT;

    explicit BulkStream(BulkMode mode, qsizetype max_line = MAX_LINE);

    // Appends to `items` the points of the lines that `piece` completes.
    void feed(QStringView piece, std::vector<BulkItem> &items);
    // Ends the input: the points of an unfinished last line.
    void finish(std::vector<BulkItem> &items);

    // The numbers (from 1) of the lines skipped for their length since the
    // last call.
    std::vector<qint64> take_skipped();

    // Lines of ordinary length that held no point, as discover_bulk counts
    // them: how many so far and the first of them.
    std::size_t unread() const { return unread_; }
    const std::vector<qint64> &unread_lines() const { return unread_lines_; }

private:
    void discover(QStringView lines, qint64 first_line, std::vector<BulkItem> &items);
    void skip_line(QStringView before, qint64 first_line, std::vector<BulkItem> &items);
    void end_held_line(QStringView tail, std::vector<BulkItem> &items);
    void hold(QStringView start);

    BulkMode mode_;
    qsizetype max_line_;
    QString held_;          // the start of the unfinished line
    bool skipping_ = false; // the unfinished line is already too long
    bool after_cr_ = false; // the last piece ended in CR: a LF next ends nothing
    qint64 lines_ = 0;      // lines ended so far
    std::vector<qint64> skipped_;
    std::size_t unread_ = 0;
    std::vector<qint64> unread_lines_;
    ColumnLayout layout_; // named by a header in the first lines
    bool layout_known_ = false;
};

} // namespace velamira
