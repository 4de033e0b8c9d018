// Bulk discovery in both modes: any text gives at most one point per line,
// and the points of the whole text are those of its lines read one by one
// under the text's own header, which names the columns of the lines below it.
#include "recognition/bulk.h"
#include "recognition/columns.h"
#include "recognition/text_scan.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace velamira;

namespace {

bool same_number(double x, double y)
{
    return x == y || (x != x && y != y);
}

bool same(const BulkItem &x, const BulkItem &y)
{
    return x.name == y.name && same_number(x.a, y.a) && same_number(x.b, y.b) &&
           x.z.has_value() == y.z.has_value() && (!x.z || same_number(*x.z, *y.z)) &&
           x.desc == y.desc;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (BulkMode mode : {BulkMode::Wgs84, BulkMode::Stereo}) {
        const std::vector<BulkItem> items = parse_bulk(text, mode);
        const ColumnLayout layout = find_column_layout(text, mode);
        size_t next = 0;
        for_each_line(text, [&](QStringView line) {
            const LineReading reading = read_bulk_line(line, mode, layout);
            if (reading.kind != LineKind::point)
                return;
            if (next >= items.size() || !same(items[next], reading.item))
                std::abort();
            ++next;
        });
        if (next != items.size())
            std::abort();
    }
    return 0;
}
