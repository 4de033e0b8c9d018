#pragma once
// The results of a conversion as the writers read them: one at a time by
// position, from any thread. A session's list serves them as they are; a
// command line converting millions of points holds them packed instead.
#include "points/result_record.h"

#include <cstddef>

namespace velamira {

class ResultSource {
public:
    virtual ~ResultSource() = default;
    virtual std::size_t size() const = 0;
    // The result at `i` (< size()); `scratch` holds it when it is unpacked
    // rather than kept.
    virtual const ResultRecord &at(std::size_t i, ResultRecord &scratch) const = 0;
};

// A list of results, served as it is.
class ResultListSource final : public ResultSource {
public:
    explicit ResultListSource(const ResultList &list) : list_(list) {}
    std::size_t size() const override { return list_.size(); }
    const ResultRecord &at(std::size_t i, ResultRecord &) const override { return list_[i]; }

private:
    const ResultList &list_;
};

} // namespace velamira
