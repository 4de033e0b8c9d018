// A KMZ file as raw bytes, read as the import reads it: any bytes end in
// features or a message.
#include "kml_reading.h"

#include <cstddef>
#include <cstdint>

using namespace velamira;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check_kml_reading(read_kml_device(bytes, true));
    return 0;
}
