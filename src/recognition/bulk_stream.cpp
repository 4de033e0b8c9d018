/*
 * Turns text that arrives in arbitrary pieces into points numbered by their lines in the whole
 * input. Each piece goes through feed, which passes runs of complete lines to discover and leaves
 * the unfinished tail to hold; a later piece completes that tail in end_held_line. The line count
 * is shared by these steps, so a line is numbered before feed counts it. Call finish after the
 * last piece, since it takes the held text for a complete line.
 */
#include "recognition/bulk_stream.h"

#include "recognition/text_scan.h"

#include <iterator>

namespace velamira {

BulkStream::BulkStream(BulkMode mode, qsizetype max_line) : mode_(mode), max_line_(max_line) {}

void BulkStream::feed(QStringView piece, std::vector<BulkItem> &items)
{
    const qsizetype n = piece.size();
    qsizetype i = 0;
    if (after_cr_ && n > 0 && piece[0] == u'\n')
        i = 1;
    // An empty piece keeps the flag, as the LF may still come in the next one.
    if (n > 0)
        after_cr_ = false;

    // Whole lines are discovered in runs, [run, start), one parse_bulk each;
    // a line that is too long ends a run and is left out.
    const bool continues_held = skipping_ || !held_.isEmpty();
    bool first = true;
    qsizetype run = i;
    qint64 run_line = lines_ + 1; // the number of the line at `run`
    qsizetype start = i;
    for (; i < n; ++i) {
        const char16_t c = piece[i].unicode();
        if (!is_line_break(c))
            continue;
        bool cut = true;
        if (first && continues_held)
            end_held_line(piece.sliced(start, i - start), items);
        else if (i - start > max_line_)
            skip_line(piece.sliced(run, start - run), run_line, items);
        else
            cut = false;
        first = false;
        ++lines_;
        if (c == u'\r') {
            if (i + 1 == n)
                after_cr_ = true;
            else if (piece[i + 1] == u'\n')
                ++i;
        }
        start = i + 1;
        if (cut) {
            run = start;
            run_line = lines_ + 1;
        }
    }
    discover(piece.sliced(run, start - run), run_line, items);
    hold(piece.sliced(start));
}

void BulkStream::finish(std::vector<BulkItem> &items)
{
    if (skipping_) {
        skipped_.push_back(++lines_);
    } else if (!held_.isEmpty()) {
        ++lines_;
        discover(held_, lines_, items);
    }
    held_ = QString();
    skipping_ = false;
    after_cr_ = false;
}

std::vector<qint64> BulkStream::take_skipped()
{
    return std::exchange(skipped_, {});
}

void BulkStream::discover(QStringView lines, qint64 first_line, std::vector<BulkItem> &items)
{
    if (lines.isEmpty())
        return;
    if (!layout_known_) {
        layout_ = find_column_layout(lines, mode_);
        layout_known_ = true;
    }
    BulkDiscovery discovery = discover_bulk(lines, mode_, layout_);
    unread_ += discovery.skipped;
    for (const qint64 line : discovery.skipped_lines)
        if (unread_lines_.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
            unread_lines_.push_back(first_line + line - 1);
    std::vector<BulkItem> &found = discovery.items;
    if (items.empty())
        items = std::move(found);
    else
        items.insert(items.end(), std::make_move_iterator(found.begin()),
                     std::make_move_iterator(found.end()));
}

void BulkStream::skip_line(QStringView before, qint64 first_line, std::vector<BulkItem> &items)
{
    // The lines before the long one go first, which keeps the items in line order.
    discover(before, first_line, items);
    skipped_.push_back(lines_ + 1);
}

void BulkStream::end_held_line(QStringView tail, std::vector<BulkItem> &items)
{
    // With a limit of 10, 7 held units and a tail of 3 are read, while a tail of 4 skips the line.
    if (skipping_ || held_.size() + tail.size() > max_line_) {
        skipped_.push_back(lines_ + 1);
    } else {
        held_.append(tail);
        discover(held_, lines_ + 1, items);
    }
    held_ = QString();
    skipping_ = false;
}

void BulkStream::hold(QStringView start)
{
    if (skipping_ || start.isEmpty())
        return;
    if (held_.size() + start.size() > max_line_) {
        held_ = QString(); // give the memory back; the rest is passed over
        skipping_ = true;
        return;
    }
    held_.append(start);
}

} // namespace velamira
