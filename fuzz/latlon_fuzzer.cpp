// Single-point recognition of clipboard text: any text must end in a point
// or in nothing, without a sanitizer report.
#include "recognition/latlon.h"

#include <QString>
#include <cstddef>
#include <cstdint>

using namespace velamira;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    parse_latlon(text);
    _dms_pair(text);
    return 0;
}
