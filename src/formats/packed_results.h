#pragma once
// Results packed into chunks of bytes, about 40 bytes each instead of a
// record with its strings on the heap: the millions of points of a large text
// converted on the command line fit in memory beside the text itself.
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

    // The chunks made by append(), in the results' order.
    explicit PackedResults(std::vector<QByteArray> chunks);

    std::size_t size() const override { return offsets_.size(); }
    const ResultRecord &at(std::size_t i, ResultRecord &scratch) const override;

private:
    std::vector<QByteArray> chunks_;
    std::vector<std::size_t> first_;     // the first result of each chunk
    std::vector<std::uint32_t> offsets_; // each result's place in its chunk
};

} // namespace velamira
