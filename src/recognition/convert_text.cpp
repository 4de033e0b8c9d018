#include "recognition/convert_text.h"

#include "recognition/import_rows.h"
#include "recognition/text_scan.h"

#include <algorithm>

namespace velamira {

namespace {

// Characters per batch: about 100,000 lines, enough to keep every thread busy
// while the discovered items of one batch stay small.
constexpr qsizetype BATCH_CHARS = 4 << 20;
// Below this a batch is discovered on one thread.
constexpr qsizetype MIN_CHARS_PER_THREAD = 64 << 10;

// The end of the piece of `text` that starts at `from` and is about `size`
// long: just after a line feed, so that no line is cut, or the text's end.
qsizetype piece_end(QStringView text, qsizetype from, qsizetype size)
{
    if (text.size() - from <= size)
        return text.size();
    const qsizetype nl = text.indexOf(u'\n', from + size);
    return nl < 0 ? text.size() : nl + 1;
}

// A discovered point with the number of its line (from 1).
struct NumberedItem {
    int line = 0;
    BulkItem item;
};

struct Piece {
    std::vector<NumberedItem> items;
    int lines = 0;
};

// A failed row shows "✕ reason"; the command line gives the reason alone.
QString failure_reason(const QString &shown)
{
    static const QString mark = QStringLiteral("✕ ");
    return shown.startsWith(mark) ? shown.sliced(mark.size()) : shown;
}

// Discovers the items of `batch` on up to `threads` threads; line numbers
// count from first_line. Returns the items and the number of lines.
Piece discover_batch(QStringView batch, BulkMode mode, int first_line, int threads)
{
    const int parts = int(std::clamp<qsizetype>(batch.size() / MIN_CHARS_PER_THREAD, 1, threads));
    std::vector<QStringView> views;
    for (qsizetype from = 0; from < batch.size();) {
        const qsizetype end = views.size() + 1 == std::size_t(parts)
                                  ? batch.size()
                                  : piece_end(batch, from, batch.size() / parts);
        views.push_back(batch.sliced(from, end - from));
        from = end;
    }
    std::vector<Piece> pieces(views.size());
    ParallelConverter::run_parts(int(views.size()), [&](int p) {
        Piece &piece = pieces[p];
        int line = 0;
        for_each_line(views[p], [&](QStringView text) {
            ++line;
            for (BulkItem &item : parse_bulk(text, mode))
                piece.items.push_back({line, std::move(item)});
        });
        piece.lines = line;
    });
    Piece all;
    int offset = first_line - 1;
    for (Piece &piece : pieces) {
        for (NumberedItem &n : piece.items) {
            n.line += offset;
            all.items.push_back(std::move(n));
        }
        offset += piece.lines;
        all.lines += piece.lines;
    }
    return all;
}

} // namespace

TextConversion convert_text(QStringView text, Direction direction, bool use_transdat,
                            const Converter &main, ParallelConverter &pool,
                            const std::function<void(qsizetype, qsizetype)> &progress)
{
    const BulkMode mode = direction == Direction::wgs2st ? BulkMode::Wgs84 : BulkMode::Stereo;
    TextConversion out;
    // Nearly every line of a long input is a point: room for one per line
    // spares the copies of a growing list.
    out.results.reserve(std::size_t(text.count(u'\n')) + 1);
    std::vector<RowOutcome> outcomes; // reused, so its pages are touched once
    int first_line = 1;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = piece_end(text, from, BATCH_CHARS);
        const QStringView batch = text.sliced(from, end - from);
        const Piece found = discover_batch(batch, mode, first_line, pool.threads());
        const std::vector<NumberedItem> &items = found.items;
        first_line += found.lines;

        outcomes.clear();
        outcomes.resize(items.size());
        const std::size_t before = out.points;
        pool.for_ranges(main, items.size(),
                        [&](const Converter &c, std::size_t begin, std::size_t stop) {
                            for (std::size_t i = begin; i < stop; ++i) {
                                const RowTexts row =
                                    as_read(imported_texts(items[i].item, mode, int(before + i)));
                                outcomes[i] = convert_row(c, row, direction, use_transdat);
                            }
                        });
        out.points += items.size();
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            RowOutcome &o = outcomes[i];
            if (o.kind == RowOutcome::Converted)
                out.results.push_back(std::move(o.record));
            else if (o.kind == RowOutcome::Failed)
                out.failures.push_back({items[i].line, failure_reason(o.error)});
        }
        from = end;
        if (progress)
            progress(from, text.size());
    }
    return out;
}

} // namespace velamira
