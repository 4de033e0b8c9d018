// A DXF drawing as bytes: any input ends, within the reading limits, in a
// drawing whose every index and number holds, or in a Romanian message.
#include "formats/dxf_reader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace velamira;

namespace {

void fuzz_check(bool ok)
{
    if (!ok)
        std::abort();
}

bool finite(const DxfVec3 &v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DxfReadLimits limits;
    // Small enough that a run of the harness stays fast.
    limits.max_drawing_bytes = qint64(64) << 20;
    limits.max_block_work = 1'000'000;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<DxfDrawing> d = read_dxf(bytes, &error, limits);
    if (!d) {
        fuzz_check(!error.isEmpty());
        return 0;
    }
    const std::size_t layers = d->layers.size();
    for (const DxfDrawnPoint &p : d->points)
        fuzz_check(std::size_t(p.layer) < layers);
    for (const DxfDrawnPath &p : d->paths) {
        fuzz_check(std::size_t(p.layer) < layers && p.count >= 2);
        fuzz_check(std::size_t(p.first) + p.count <= d->vertices.size());
    }
    for (const DxfVec3 &v : d->vertices)
        fuzz_check(finite(v));
    for (const DxfLabel &l : d->labels)
        fuzz_check(std::size_t(l.layer) < layers && !l.text.isEmpty());
    return 0;
}
