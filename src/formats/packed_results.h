#pragma once
// Results packed into chunks of bytes, about 40 bytes each instead of a
// record with its strings on the heap, and beyond a limit kept in a
// temporary file rather than in memory: the millions of points of a large
// text converted on the command line take no more memory than a few chunks.
#include "base/spool.h"
#include "formats/result_source.h"

#include <QByteArray>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace velamira {

class PackedResults final : public ResultSource {
public:
    // Appends one result to `out`, a chunk being made on any thread.
    static void append(QByteArray &out, QStringView name, const Point &point, QStringView desc,
                       const std::optional<Point> &source);

    // Memory the chunks take before they go to a temporary file.
    static constexpr qsizetype MEMORY = 128 << 20;

    explicit PackedResults(qsizetype memory = MEMORY);
    // The chunks made by append(), in the results' order.
    explicit PackedResults(std::vector<QByteArray> chunks, qsizetype memory = MEMORY);

    // Adds a chunk made by append() after those added before.
    void add(QByteArray &&chunk);

    std::size_t size() const override { return count_; }
    // Fast when each thread asks for results in runs of a thousand or more;
    // safe from several threads once every chunk is added.
    const ResultRecord &at(std::size_t i, ResultRecord &scratch) const override;

private:
    // A run of results within a chunk, read at a time.
    struct Piece {
        std::size_t first = 0; // its first result
        qint64 offset = 0;     // in the spool
        qsizetype bytes = 0;
    };
    Spool spool_;
    std::vector<Piece> pieces_;
    std::size_t count_ = 0;
    std::uint64_t id_; // tells this list's pieces in a thread's cache
};

} // namespace velamira
