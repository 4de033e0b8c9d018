// The official grid readers on hostile bytes: the first byte picks the form
// (TransDatRO's binary .GRD or RomGEO's JSON), the rest is the file. A grid
// either is refused with a message or is whole: every node finite or no
// data, the node counts matching the values, and the transformation on it
// either converts a point to finite numbers or refuses it.
#include "transdatro/official_transform.h"

#include <QByteArrayView>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace velamira;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QString error;
    const std::optional<OfficialGrid> grid =
        data[0] & 1 ? read_romgeo_grid(bytes, &error) : read_transdatro_grd(bytes, &error);
    if (!grid) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const ShiftGrid &g = grid->shifts;
    const std::size_t nodes = std::size_t(g.ncols) * std::size_t(g.nrows);
    if (g.ncols < 4 || g.nrows < 4 || g.de.size() != nodes || g.dn.size() != nodes)
        std::abort();
    for (std::size_t i = 0; i < nodes; ++i) {
        if (std::isinf(g.de[i]) || std::isinf(g.dn[i]))
            std::abort();
    }
    const OfficialTransform official(*grid);
    // Points across and beyond the grid, both ways.
    for (int k = -2; k <= g.ncols + 1; k += 3) {
        const ProjPoint en{g.min_e + k * g.step_e + 0.37 * g.step_e,
                           g.min_n + (k % g.nrows) * g.step_n + 0.61 * g.step_n};
        ProjPoint out;
        if (official.reverse(en, out, nullptr) && !(std::isfinite(out.x) && std::isfinite(out.y)))
            std::abort();
        if (official.forward({20.0 + k * 0.1, 43.5 + k * 0.05}, out, nullptr) &&
            !(std::isfinite(out.x) && std::isfinite(out.y)))
            std::abort();
    }
    return 0;
}
