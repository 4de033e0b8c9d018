#include "recognition/convert_text.h"

#include "points/add_points.h"
#include "recognition/bulk.h"
#include "recognition/columns.h"
#include "recognition/import_rows.h"
#include "recognition/text_decode.h"
#include "recognition/text_scan.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>

namespace velamira {

namespace {

// Bytes decoded at a time, and the most lines of a batch: small enough to
// keep every thread busy and the memory of a batch in the caches, large
// enough that handing batches out costs nothing.
constexpr qsizetype DECODED_BYTES = 1 << 20;
constexpr int BATCH_LINES = 16384;

// A discovered point with the number of its line within its batch (from 1).
struct NumberedItem {
    int line = 0;
    BulkItem item;
};

struct Batch {
    int box_lines = 0; // the lines of the bulk box it holds
    // Known once the batch is discovered.
    bool discovered = false;
    int lines = 0;
    std::size_t items = 0;
    // When the text is converted again: the items without a name, by index.
    std::vector<std::uint32_t> unnamed_items;
    // Known once every earlier batch is discovered.
    bool placed = false;
    int first_line = 1;          // the number of its first line in the text
    std::size_t first_point = 0; // points discovered in the earlier batches
    // When the text is converted again: the numbers of unnamed_items.
    std::vector<std::size_t> numbers;
    // The batch's share of the outcome, made once it is converted and
    // handed on in line order.
    bool finished = false;
    // Its points' names, for the naming rule: the numbers explicit names
    // are (kept as numbers: millions of names as strings would take more
    // memory than the text), and the positions of the unnamed points.
    std::vector<std::size_t> numeric_names;
    std::vector<std::size_t> unnamed;
    ResultList results;
    QByteArray text;
    std::size_t converted = 0;
    std::vector<LineFailure> failures;
    std::size_t skipped = 0;
    std::vector<qint64> skipped_lines; // within the batch until handed on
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

// Whether `c` ends a line of the bulk box (see first_line_longer_than): the
// text is cut there, so that a line too long for the box is seen whole. The
// decoded text has no CR.
bool ends_box_line(char16_t c)
{
    return c == u'\n' || c == 0x2029;
}

// Where a batch of `text` ends: after its `lines`-th line of the box, or
// after its last one when it has fewer; 0 when it has none. `*breaks` is set
// to the lines before that end. The line ends are counted in blocks, which
// vectorizes well.
qsizetype batch_end(QStringView text, int lines, int *breaks)
{
    constexpr qsizetype BLOCK = 64;
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    *breaks = 0;
    qsizetype end = 0;
    qsizetype i = 0;
    for (; i + BLOCK <= n; i += BLOCK) {
        int found = 0;
        for (qsizetype k = 0; k < BLOCK; ++k)
            found += ends_box_line(p[i + k]);
        if (*breaks + found >= lines)
            break;
        *breaks += found;
        if (found > 0)
            end = i + BLOCK; // the last break is at most this far
    }
    for (; i < n && *breaks < lines; ++i) {
        if (ends_box_line(p[i])) {
            ++*breaks;
            end = i + 1;
        }
    }
    // Back from the block end to just after the last break.
    while (end > 0 && !ends_box_line(p[end - 1]))
        --end;
    return end;
}

// The names a conversion met, for the naming rule: which numbers names take
// and which positions have no name.
class NamesSeen {
public:
    // Numbers from `cap` on can't be given to a point of the text.
    explicit NamesSeen(std::size_t cap) : cap_(cap) {}

    void add(const std::vector<std::size_t> &numbers, const std::vector<std::size_t> &unnamed)
    {
        for (const std::size_t n : numbers) {
            if (n >= cap_)
                continue;
            if (n / 64 >= taken_.size())
                taken_.resize(std::min(cap_ / 64 + 1, std::max(2 * taken_.size(), n / 64 + 1)));
            taken_[n / 64] |= std::uint64_t(1) << (n % 64);
        }
        for (const std::size_t p : unnamed) {
            if (!unnamed_.empty() && unnamed_.back().second == p)
                ++unnamed_.back().second;
            else
                unnamed_.push_back({p, p + 1});
        }
    }

    // Whether an unnamed point's position + 1 is taken by a name, which is
    // nearly never so.
    bool clash() const
    {
        for (const auto &[begin, end] : unnamed_)
            for (std::size_t p = begin; p < end && (p + 1) / 64 < taken_.size(); ++p)
                if (taken(p + 1))
                    return true;
        return false;
    }

    // The naming rule for `points` points with these names.
    PointNumbering numbering(std::size_t points) const
    {
        PointNumbering out(points);
        for (std::size_t n = 0; n / 64 < taken_.size(); ++n)
            if (taken(n))
                out.take(n);
        return out;
    }

private:
    bool taken(std::size_t n) const { return (taken_[n / 64] >> (n % 64)) & 1; }

    std::size_t cap_;
    std::vector<std::uint64_t> taken_;                         // a bit for each number a name takes
    std::vector<std::pair<std::size_t, std::size_t>> unnamed_; // runs [begin, end)
};

class Pipeline {
public:
    // `numbering`, when given, names the unnamed points (a second conversion).
    Pipeline(QByteArrayView bytes, const Transformation &transformation, AxisOrder order,
             const ConversionSink *sink, PointNumbering *numbering, int threads)
        : bytes_(bytes), transformation_(transformation), order_(order),
          mode_(bulk_mode_for(transformation.from())), sink_(sink), numbering_(numbering),
          ahead_(2 * std::size_t(std::max(threads, 1)) + 2),
          names_(2 * std::size_t(bytes.size()) + 4)
    {
    }

    // Works through batches until none is left; `report` after each one.
    void work(const Converter &converter, const std::function<void()> &report)
    {
        QString block; // holds `text`
        QStringView text;
        std::vector<NumberedItem> items;
        std::vector<qint64> skipped;
        std::vector<qint64> ambiguous;
        std::vector<std::uint32_t> unnamed_items;
        std::vector<RowOutcome> outcomes;
        const Transformation here = transformation_.on(converter);
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                if (!take(lock, block, text, index))
                    return;
            }
            items.clear();
            skipped.clear();
            ambiguous.clear();
            unnamed_items.clear();
            std::size_t skipped_count = 0;
            std::size_t ambiguous_count = 0;
            int line = 0;
            for_each_line(text, [&](QStringView l) {
                ++line;
                NumberedItem &numbered = items.emplace_back();
                const LineKind kind = read_bulk_line(l, mode_, layout_, numbered.item);
                if (kind == LineKind::point) {
                    numbered.line = line;
                    if (numbering_ && numbered.item.name.trimmed().isEmpty())
                        unnamed_items.push_back(std::uint32_t(items.size() - 1));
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
            block = QString();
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
                batch->unnamed_items = unnamed_items;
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
            hand_on(*batch);
            if (report)
                report();
        }
    }

    qsizetype taken() const
    {
        std::lock_guard lock(mutex_);
        return taken_;
    }

    // Whether the naming rule gives some unnamed point another number than
    // its position + 1.
    bool renamed() const { return names_.clash(); }
    PointNumbering numbering() const { return names_.numbering(points_); }

    TextConversion result()
    {
        TextConversion out;
        out.has_nul = has_nul_;
        if (has_nul_)
            return out;
        if (long_line_) {
            // Every batch before the refused text was handed out.
            qint64 before = 0;
            for (const Batch &b : batches_)
                before += b.box_lines;
            out.long_line = LongLine{before + long_line_->number, long_line_->length};
            return out;
        }
        out.stopped = stopped_;
        out.points = points_;
        out.converted = converted_;
        out.results = std::move(results_);
        out.failures = std::move(failures_);
        out.skipped = skipped_;
        out.skipped_lines = std::move(skipped_lines_);
        out.ambiguous = ambiguous_;
        out.ambiguous_lines = std::move(ambiguous_lines_);
        return out;
    }

private:
    // The next batch's text, cut after a line break so that no line is split;
    // false at the end of the input, once a NUL has been seen or once the
    // sink refused what it was given. Waits while enough batches are made
    // and not handed on yet. Called with the mutex held: decoding goes in
    // input order.
    bool take(std::unique_lock<std::mutex> &lock, QString &block, QStringView &text,
              std::size_t &index)
    {
        room_.wait(lock, [&] { return stopped_ || batches_.size() < handed_on_ + ahead_; });
        while (!stopped_ && !has_nul_ && !long_line_) {
            const QStringView rest = QStringView(carry_).sliced(carry_at_);
            if (!done_ && rest.size() < DECODED_BYTES) {
                decode_more();
                continue;
            }
            if (rest.isEmpty())
                return false;
            int breaks = 0;
            qsizetype cut = batch_end(rest, BATCH_LINES, &breaks);
            if (cut == 0 && !done_) {
                decode_more(); // a line longer than the text decoded: read on
                continue;
            }
            if (cut == 0)
                cut = rest.size();
            // The window refuses a text with a line too long for its box;
            // the same text is refused here.
            if (auto line = first_line_longer_than(rest.first(cut), BOX_LINE_LIMIT)) {
                long_line_ = line;
                return false;
            }
            block = carry_; // shared, not copied
            text = QStringView(block).sliced(carry_at_, cut);
            carry_at_ += cut;
            if (batches_.empty())
                layout_ = find_column_layout(text, mode_);
            index = batches_.size();
            batches_.emplace_back().box_lines = breaks;
            return true;
        }
        return false;
    }

    // Decodes the next bytes onto the text not handed out.
    void decode_more()
    {
        const qsizetype n = std::min(DECODED_BYTES, bytes_.size() - taken_);
        const bool last = taken_ + n == bytes_.size();
        // A new string for the text not handed out: batches handed out
        // still read the old one. Room for the next bytes' text, which is
        // seldom longer than they are.
        const QStringView rest = QStringView(carry_).sliced(carry_at_);
        QString next;
        next.reserve(rest.size() + n);
        next.append(rest);
        carry_ = std::move(next);
        carry_at_ = 0;
        const qsizetype before = carry_.size();
        decoder_.decode(bytes_.sliced(taken_, n), last, carry_);
        taken_ += n;
        done_ = last;
        // Text never holds NUL characters; a file that does is binary.
        if (QStringView(carry_).sliced(before).contains(QChar(0)))
            has_nul_ = true;
    }

    // Numbers the lines and points of the batches discovered in a row from the
    // first one not yet placed, and names their unnamed points when the naming
    // rule is known. Called with the mutex held.
    void place()
    {
        while (placed_ < batches_.size() && batches_[placed_].discovered) {
            Batch &b = batches_[placed_];
            if (placed_ > 0) {
                const Batch &before = batches_[placed_ - 1];
                b.first_line = before.first_line + before.lines;
                b.first_point = before.first_point + before.items;
            }
            if (numbering_) {
                for (const std::uint32_t i : b.unnamed_items)
                    b.numbers.push_back(numbering_->number_for(b.first_point + i));
                b.unnamed_items = {};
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
        std::size_t unnamed = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            RowOutcome &o = outcomes[i];
            const QString name = items[i].item.name.trimmed();
            std::size_t number = batch.first_point + i + 1;
            if (name.isEmpty() && numbering_)
                number = batch.numbers[unnamed++];
            if (o.kind != RowOutcome::Converted) {
                batch.failures.push_back({batch.first_line + items[i].line - 1, o.error});
                continue;
            }
            ++batch.converted;
            const QString desc = items[i].item.desc.trimmed();
            if (sink_) {
                char16_t digits[24];
                sink_->write(batch.text,
                             name.isEmpty() ? number_text(number, digits) : QStringView(name),
                             o.record.point, desc, o.record.source);
            } else {
                batch.results.push_back({name.isEmpty() ? QString::number(number) : name,
                                         o.record.point, desc, o.record.source});
            }
        }
    }

    // Hands on the batches finished in a row from the first one not handed on
    // yet, unless another thread is doing so.
    void hand_on(Batch &finished)
    {
        std::unique_lock lock(mutex_);
        finished.finished = true;
        if (handing_on_)
            return;
        handing_on_ = true;
        while (!stopped_ && handed_on_ < batches_.size() && batches_[handed_on_].finished) {
            Batch done = std::exchange(batches_[handed_on_], Batch());
            // What the next batches are placed by stays.
            Batch &kept = batches_[handed_on_];
            kept.discovered = kept.placed = kept.finished = true;
            kept.box_lines = done.box_lines;
            kept.lines = done.lines;
            kept.items = done.items;
            kept.first_line = done.first_line;
            kept.first_point = done.first_point;
            lock.unlock();
            const bool more = take_share(done);
            lock.lock();
            ++handed_on_;
            stopped_ = stopped_ || !more;
            room_.notify_all();
        }
        handing_on_ = false;
    }

    // Adds a batch's share to the outcome, in line order; false when the
    // sink refused it. Called by one thread at a time.
    bool take_share(Batch &b)
    {
        points_ += b.items;
        converted_ += b.converted;
        names_.add(b.numeric_names, b.unnamed);
        skipped_ += b.skipped;
        for (const qint64 line : b.skipped_lines)
            if (skipped_lines_.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                skipped_lines_.push_back(b.first_line + line - 1);
        ambiguous_ += b.ambiguous;
        for (const qint64 line : b.ambiguous_lines)
            if (ambiguous_lines_.size() < BulkDiscovery::KEPT_LINE_NUMBERS)
                ambiguous_lines_.push_back(b.first_line + line - 1);
        if (!sink_) {
            std::move(b.results.begin(), b.results.end(), std::back_inserter(results_));
            std::move(b.failures.begin(), b.failures.end(), std::back_inserter(failures_));
            return true;
        }
        if (!b.failures.empty() && sink_->failures)
            sink_->failures(std::move(b.failures));
        return b.text.isEmpty() || !sink_->text || sink_->text(std::move(b.text));
    }

    QByteArrayView bytes_;
    const Transformation &transformation_;
    AxisOrder order_;
    BulkMode mode_;
    const ConversionSink *sink_;
    PointNumbering *numbering_;
    const std::size_t ahead_; // batches handed out and not handed on, at most

    mutable std::mutex mutex_;
    std::condition_variable ready_; // a batch was placed
    std::condition_variable room_;  // a batch was handed on
    TextDecoder decoder_;
    QString carry_; // decoded text, handed out up to carry_at_
    qsizetype carry_at_ = 0;
    qsizetype taken_ = 0;
    bool done_ = false;
    bool has_nul_ = false;
    bool stopped_ = false;
    std::optional<LongLine> long_line_; // within the text not handed out
    ColumnLayout layout_;               // the header of the first batch
    std::deque<Batch> batches_;         // a deque: batches stay where they are
    std::size_t placed_ = 0;
    std::size_t handed_on_ = 0;
    bool handing_on_ = false;

    // The outcome so far, of the batches handed on.
    std::size_t points_ = 0;
    std::size_t converted_ = 0;
    NamesSeen names_;
    ResultList results_;
    std::vector<LineFailure> failures_;
    std::size_t skipped_ = 0;
    std::vector<qint64> skipped_lines_;
    std::size_t ambiguous_ = 0;
    std::vector<qint64> ambiguous_lines_;
};

} // namespace

TextConversion convert_text(QByteArrayView bytes, const Transformation &transformation,
                            ParallelConverter &pool,
                            const std::function<void(qsizetype, qsizetype)> &progress,
                            AxisOrder order, const ConversionSink *sink)
{
    std::optional<PointNumbering> numbering;
    auto run = [&](PointNumbering *names) {
        auto pipeline =
            std::make_unique<Pipeline>(bytes, transformation, order, sink, names, pool.threads());
        pool.run_workers(transformation.engine(), [&](const Converter &converter, int worker) {
            std::function<void()> report;
            if (worker == 0 && progress)
                report = [&] { progress(pipeline->taken(), bytes.size()); };
            pipeline->work(converter, report);
        });
        return pipeline;
    };
    std::unique_ptr<Pipeline> first = run(nullptr);
    TextConversion out = first->result();
    // Names are only known once every line is read: when an unnamed point's
    // number is another point's name, the text is converted again with the
    // numbers the naming rule gives.
    if (out.has_nul || out.long_line || out.stopped || !first->renamed())
        return out;
    numbering = first->numbering();
    first.reset();
    if (sink && sink->restart)
        sink->restart();
    return run(&*numbering)->result();
}

} // namespace velamira
