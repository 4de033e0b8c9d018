#pragma once
// Discovery of points in text that arrives in pieces, such as a file read in
// chunks or lines typed into a pipe.
#include "recognition/bulk.h"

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
    // Far longer than any line of points; short enough to hold a few times.
    static constexpr qsizetype MAX_LINE = 4 * 1024 * 1024;

    explicit BulkStream(BulkMode mode, qsizetype max_line = MAX_LINE);

    // Appends to `items` the points of the lines that `piece` completes.
    void feed(QStringView piece, std::vector<BulkItem> &items);
    // Ends the input: the points of an unfinished last line.
    void finish(std::vector<BulkItem> &items);

    // The numbers (from 1) of the lines skipped for their length since the
    // last call.
    std::vector<qint64> take_skipped();

private:
    void discover(QStringView lines, std::vector<BulkItem> &items) const;
    void skip_line(QStringView before, std::vector<BulkItem> &items);
    void end_held_line(QStringView tail, std::vector<BulkItem> &items);
    void hold(QStringView start);

    BulkMode mode_;
    qsizetype max_line_;
    QString held_;          // the start of the unfinished line
    bool skipping_ = false; // the unfinished line is already too long
    bool after_cr_ = false; // the last piece ended in CR: a LF next ends nothing
    qint64 lines_ = 0;      // lines ended so far
    std::vector<qint64> skipped_;
};

} // namespace velamira
