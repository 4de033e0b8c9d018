#pragma once
// Converting the points of a text file without the window: the bulk import's
// discovery and naming, then the conversion of every point as Convert does
// it. The records are exactly those Convert gives for the same text imported
// into an empty table.
//
// The text is decoded, discovered, converted and written batch by batch, each
// batch on whichever thread is free (one PROJ context per thread), and the
// batches' results are handed on in line order as soon as they are made: only
// a few batches are held at a time, whatever the size of the text.
#include "points/converter.h"
#include "points/parallel_convert.h"
#include "points/result_record.h"
#include "recognition/import_text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace velamira {

// A point that did not convert: its line (from 1) and the reason.
struct LineFailure {
    int line = 0;
    QString reason;
};

struct TextConversion {
    ResultList results;                  // in line order; empty when a sink is given
    std::size_t converted = 0;           // points converted
    std::vector<LineFailure> failures;   // in line order; empty when a sink is given
    std::size_t points = 0;              // points discovered
    bool has_nul = false;                // the text holds a NUL character; nothing else is set
    std::size_t skipped = 0;             // lines that held no point (see discover_bulk)
    std::vector<qint64> skipped_lines;   // the first of them
    std::size_t ambiguous = 0;           // among them, lines read two ways
    std::vector<qint64> ambiguous_lines; // the first of those
    // A line too long for the bulk box: the text is refused, as the window
    // refuses it, and nothing else is set.
    std::optional<LongLine> long_line;
    bool stopped = false; // the sink refused what it was given (see ConversionSink)
};

// Writes one converted point (name, the point in the target system, the
// description and the point as read) to `out`. Called on any of the threads.
using PointWriter = std::function<void(QByteArray &out, QStringView name, const Point &point,
                                       QStringView desc, const std::optional<Point> &source)>;

// Where the converted points go as they are made: each batch's share, in line
// order, one batch at a time (from any thread).
struct ConversionSink {
    // Writes the converted points into the bytes handed to `text`.
    PointWriter write;
    // The next points as `write` wrote them; false stops the conversion
    // (a write that failed), which then ends with `stopped`.
    std::function<bool(QByteArray &&bytes)> text;
    // The next points that did not convert.
    std::function<void(std::vector<LineFailure> &&failures)> failures;
    // The text is converted again from its start (see convert_text): what
    // came so far is to be forgotten.
    std::function<void()> restart;
};

// Converts the points of `bytes`, the contents of a text file, decoded as the
// import decodes it (decode_import_text). Discovery reads lines of the
// transformation's source system. The k-th discovered point without a name
// is named k, unless that number is another point's name (see
// PointNumbering): then the text is converted again with the numbers of the
// naming rule, `sink` told to restart first. With `sink`, the points and
// failures go there instead of into `results` and `failures`; a text refused
// for a NUL or a line too long may have been handed on in part by then.
// `progress`, when given, is called on the calling thread from time to time
// with the bytes done and the total.
TextConversion convert_text(QByteArrayView bytes, const Transformation &transformation,
                            ParallelConverter &pool,
                            const std::function<void(qsizetype, qsizetype)> &progress = {},
                            AxisOrder order = AxisOrder::east_north,
                            const ConversionSink *sink = nullptr);

} // namespace velamira
