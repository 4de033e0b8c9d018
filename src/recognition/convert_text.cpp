#include "recognition/convert_text.h"

#include "points/add_points.h"
#include "recognition/bulk.h"
#include "recognition/columns.h"
#include "recognition/import_rows.h"
#include "recognition/text_decode.h"
#include "recognition/text_scan.h"

#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace velamira {

namespace {

// Bytes decoded per batch: about 30,000 lines, small enough to keep every
// thread busy and the memory of a batch in the caches, large enough that
// handing batches out costs nothing.
constexpr qsizetype BATCH_BYTES = 1 << 20;

// A discovered point with the number of its line within its batch (from 1).
struct NumberedItem {
    int line = 0;
    BulkItem item;
};

struct Batch {
    // Known once the batch is discovered.
    bool discovered = false;
    int lines = 0;
    std::size_t items = 0;
    // Known once every earlier batch is discovered.
    bool placed = false;
    int first_line = 1;          // the number of its first line in the text
    std::size_t first_point = 0; // points discovered in the earlier batches
    // Its points' names, for the naming rule: the numbers explicit names
    // are (kept as numbers: millions of names as strings would take more
    // memory than the text), and the positions of the unnamed points.
    std::vector<std::size_t> numeric_names;
    std::vector<std::size_t> unnamed;
    // The batch's share of the outcome.
    ResultList results;
    QByteArray text;
    std::size_t converted = 0;
    std::vector<LineFailure> failures;
    std::size_t skipped = 0;
    std::vector<qint64> skipped_lines; // within the batch until placed
    std::size_t ambiguous = 0;
    std::vector<qint64> ambiguous_lines; // the same
};

// The decimal digits of `number` as UTF-16, for the name of a nameless point.
QStringView number_text(std::size_t number, char16_t (&buffer)[24])
{
    char16_t *end = buffer + 24;
    char16_t *p = end;
    do {
        *--p = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number != 0);
    return QStringView(p, end - p);
}

// Numbers given by the naming rule that differ from the position + 1, by
// position.
using Renames = std::unordered_map<std::size_t, std::size_t>;

class Pipeline {
public:
    Pipeline(QByteArrayView bytes, const Transformation &transformation, AxisOrder order,
             const PointWriter &write, const Renames &renames)
        : bytes_(bytes), transformation_(transformation), order_(order),
          mode_(bulk_mode_for(transformation.from())), write_(write), renames_(renames)
    {
    }

    // Works through batches until none is left; `report` after each one.
    void work(const Converter &converter, const std::function<void()> &report)
    {
        QString text;
        std::vector<NumberedItem> items;
        std::vector<qint64> skipped;
        std::vector<qint64> ambiguous;
        std::vector<RowOutcome> outcomes;
        const Transformation here = transformation_.on(converter);
        for (;;) {
            std::size_t index = 0;
            {
                std::lock_guard lock(mutex_);
                if (!take(text, index))
                    return;
            }
            items.clear();
            skipped.clear();
            ambiguous.clear();
            std::size_t skipped_count = 0;
            std::size_t ambiguous_count = 0;
            int line = 0;
            for_each_line(text, [&](QStringView l) {
                ++line;
                NumberedItem &numbered = items.emplace_back();
                const LineKind kind = read_bulk_line(l, mode_, layout_, numbered.item);
                if (kind == LineKind::point) {
                    numbered.line = line;
                    return;
                }
                items.pop_back();
                if (kind != LineKind::ignored) {
                    if (skipped.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                        skipped.push_back(line);
                    ++skipped_count;
                    if (kind == LineKind::ambiguous) {
                        if (ambiguous.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                            ambiguous.push_back(line);
                        ++ambiguous_count;
                    }
                }
            });
            Batch *batch = nullptr;
            {
                std::lock_guard lock(mutex_);
                batch = &batches_[index];
                batch->discovered = true;
                batch->lines = line;
                batch->items = items.size();
                batch->skipped = skipped_count;
                batch->skipped_lines = skipped;
                batch->ambiguous = ambiguous_count;
                batch->ambiguous_lines = ambiguous;
                place();
            }
            ready_.notify_all();

            outcomes.resize(items.size());
            for (std::size_t i = 0; i < items.size(); ++i)
                outcomes[i] = convert_item(here, items[i].item, order_);

            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return batch->placed; });
            }
            finish(*batch, items, outcomes);
            if (report)
                report();
        }
    }

    qsizetype taken() const
    {
        std::lock_guard lock(mutex_);
        return taken_;
    }

    // What the naming rule gives unlike position + 1: empty when no unnamed
    // point's number is taken by a name, which is nearly always so.
    Renames renames() const
    {
        std::size_t points = 0;
        for (const Batch &b : batches_)
            points += b.items;
        PointNumbering numbering(points);
        std::vector<bool> named(points + 1, false);
        bool clash = false;
        for (const Batch &b : batches_) {
            for (const std::size_t n : b.numeric_names) {
                numbering.take(n);
                if (n <= points)
                    named[n] = true;
            }
        }
        for (const Batch &b : batches_)
            for (const std::size_t p : b.unnamed)
                clash = clash || named[p + 1];
        Renames out;
        if (!clash)
            return out;
        for (const Batch &b : batches_) {
            for (const std::size_t p : b.unnamed) {
                const std::size_t n = numbering.number_for(p);
                if (n != p + 1)
                    out.emplace(p, n);
            }
        }
        return out;
    }

    TextConversion result()
    {
        TextConversion out;
        out.has_nul = has_nul_;
        if (has_nul_)
            return out;
        if (long_line_) {
            // Every batch before the refused text was handed out and counted.
            qint64 before = 0;
            for (const Batch &b : batches_)
                before += b.lines;
            out.long_line = LongLine{before + long_line_->number, long_line_->length};
            return out;
        }
        std::size_t results = 0;
        for (const Batch &b : batches_) {
            results += b.results.size();
            out.points += b.items;
            out.converted += b.converted;
        }
        out.results.reserve(results);
        for (Batch &b : batches_) {
            std::move(b.results.begin(), b.results.end(), std::back_inserter(out.results));
            if (!b.text.isEmpty())
                out.text.push_back(std::move(b.text));
            std::move(b.failures.begin(), b.failures.end(), std::back_inserter(out.failures));
            out.skipped += b.skipped;
            for (const qint64 line : b.skipped_lines)
                if (out.skipped_lines.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                    out.skipped_lines.push_back(b.first_line + line - 1);
            out.ambiguous += b.ambiguous;
            for (const qint64 line : b.ambiguous_lines)
                if (out.ambiguous_lines.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                    out.ambiguous_lines.push_back(b.first_line + line - 1);
            b = Batch();
        }
        return out;
    }

private:
    // The next batch's text, cut after its last line feed so that no line is
    // split; false at the end of the input or once a NUL has been seen.
    // Called with the mutex held: decoding goes in input order.
    bool take(QString &text, std::size_t &index)
    {
        while (!done_ && !has_nul_ && !long_line_) {
            const qsizetype n = std::min(BATCH_BYTES, bytes_.size() - taken_);
            const bool last = taken_ + n == bytes_.size();
            const qsizetype before = carry_.size();
            decoder_.decode(bytes_.sliced(taken_, n), last, carry_);
            taken_ += n;
            done_ = last;
            // Text never holds NUL characters; a file that does is binary.
            if (QStringView(carry_).sliced(before).contains(QChar(0))) {
                has_nul_ = true;
                return false;
            }
            const qsizetype cut = last ? carry_.size() : carry_.lastIndexOf(u'\n') + 1;
            if (cut == 0)
                continue; // a line longer than the batch: read on
            // The window refuses a text with a line too long for its box;
            // the same text is refused here.
            if (auto line =
                    first_line_longer_than(QStringView(carry_).first(cut), BOX_LINE_LIMIT)) {
                long_line_ = line;
                return false;
            }
            text = std::move(carry_);
            carry_ = QStringView(text).sliced(cut).toString();
            text.truncate(cut);
            if (batches_.empty())
                layout_ = find_column_layout(text, mode_);
            index = batches_.size();
            batches_.emplace_back();
            return true;
        }
        return false;
    }

    // Numbers the lines and points of the batches discovered in a row from the
    // first one not yet placed. Called with the mutex held.
    void place()
    {
        while (placed_ < batches_.size() && batches_[placed_].discovered) {
            Batch &b = batches_[placed_];
            if (placed_ > 0) {
                const Batch &before = batches_[placed_ - 1];
                b.first_line = before.first_line + before.lines;
                b.first_point = before.first_point + before.items;
            }
            b.placed = true;
            ++placed_;
        }
    }

    void finish(Batch &batch, const std::vector<NumberedItem> &items,
                std::vector<RowOutcome> &outcomes)
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const QString &given = items[i].item.name;
            if (given.isEmpty() || given.trimmed().isEmpty()) {
                batch.unnamed.push_back(batch.first_point + i);
            } else if (given.front().isDigit() || given.front().isSpace()) {
                if (const std::size_t n = name_number(given); n > 0)
                    batch.numeric_names.push_back(n);
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            RowOutcome &o = outcomes[i];
            if (o.kind != RowOutcome::Converted) {
                batch.failures.push_back({batch.first_line + items[i].line - 1, o.error});
                continue;
            }
            ++batch.converted;
            const QString name = items[i].item.name.trimmed();
            const QString desc = items[i].item.desc.trimmed();
            std::size_t number = batch.first_point + i + 1;
            if (name.isEmpty() && !renames_.empty()) {
                const auto renamed = renames_.find(number - 1);
                if (renamed != renames_.end())
                    number = renamed->second;
            }
            if (write_) {
                char16_t digits[24];
                write_(batch.text, name.isEmpty() ? number_text(number, digits) : QStringView(name),
                       o.record.point, desc, o.record.source);
            } else {
                batch.results.push_back({name.isEmpty() ? QString::number(number) : name,
                                         o.record.point, desc, o.record.source});
            }
        }
    }

    QByteArrayView bytes_;
    const Transformation &transformation_;
    AxisOrder order_;
    BulkMode mode_;
    const PointWriter &write_;
    const Renames &renames_;

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    TextDecoder decoder_;
    QString carry_; // decoded text after the last line feed handed out
    qsizetype taken_ = 0;
    bool done_ = false;
    bool has_nul_ = false;
    std::optional<LongLine> long_line_; // within the text not handed out
    ColumnLayout layout_;               // the header of the first batch
    std::deque<Batch> batches_;         // a deque: batches stay where they are
    std::size_t placed_ = 0;
};

} // namespace

TextConversion convert_text(QByteArrayView bytes, const Transformation &transformation,
                            ParallelConverter &pool, const PointWriter &write,
                            const std::function<void(qsizetype, qsizetype)> &progress,
                            AxisOrder order)
{
    auto run = [&](const Renames &renames, Renames *needed) {
        Pipeline pipeline(bytes, transformation, order, write, renames);
        pool.run_workers(transformation.engine(), [&](const Converter &converter, int worker) {
            std::function<void()> report;
            if (worker == 0 && progress)
                report = [&] { progress(pipeline.taken(), bytes.size()); };
            pipeline.work(converter, report);
        });
        if (needed)
            *needed = pipeline.renames();
        return pipeline.result();
    };
    Renames renames;
    TextConversion out = run({}, &renames);
    // Names are only known once every line is read: when an unnamed point's
    // number is another point's name, the text is converted again with the
    // numbers the naming rule gives.
    if (out.has_nul || renames.empty())
        return out;
    return run(renames, nullptr);
}

} // namespace velamira
