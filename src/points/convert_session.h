#pragma once
// Convert, the command: every row of a session in its direction, with its
// TransDatRO choice, on every core.
#include "points/converter.h"
#include "points/parallel_convert.h"
#include "points/session.h"

#include <cstddef>

namespace velamira {

struct ConvertSummary {
    std::size_t converted = 0; // rows converted, now the session's results
    std::size_t errors = 0;    // rows whose result line shows an error
};

// Each row's result line shows its outcome (emptied for a row without
// coordinates), and the session's results become the converted rows'
// records in row order. `converter` must be ready.
ConvertSummary convert_session(Session &session, const Converter &converter,
                               ParallelConverter &pool);

} // namespace velamira
