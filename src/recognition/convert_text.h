#pragma once
// Converting the points of a text without the window: the bulk import's
// discovery and naming, then convert_row on every point, in batches spread
// over every core. The records are exactly those Convert gives for the same
// text imported into an empty table.
#include "points/converter.h"
#include "points/parallel_convert.h"
#include "points/result_record.h"

#include <QStringView>
#include <cstddef>
#include <functional>
#include <vector>

namespace velamira {

// A point that did not convert: its line (from 1) and the reason.
struct LineFailure {
    int line = 0;
    QString reason;
};

struct TextConversion {
    ResultList results;                // in line order
    std::vector<LineFailure> failures; // in line order
    std::size_t points = 0;            // points discovered
};

// Discovery reads WGS84 lines for wgs2st and Stereo70 lines for st2wgs. The
// k-th discovered point without a name is named k. `use_transdat` is the
// TransDatRO choice, as for convert_row. `progress`, when given, is
// called on the calling thread after every batch with the characters done
// and the total.
TextConversion convert_text(QStringView text, Direction direction, bool use_transdat,
                            const Converter &main, ParallelConverter &pool,
                            const std::function<void(qsizetype, qsizetype)> &progress = {});

} // namespace velamira
