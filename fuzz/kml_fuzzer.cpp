// A KML document as plain text: any bytes end in features or a message. A
// document that is read stays the same with whitespace after its root
// element, and is refused as not well-formed with anything else there.
#include "kml_reading.h"

#include <cstddef>
#include <cstdint>

using namespace velamira;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const KmlReading reading = read_kml_text(text);
    check_kml_reading(reading);
    if (reading.features) {
        fuzz_check(same_kml_reading(reading, read_kml_text(text + " \r\n\t")));
        const KmlReading tail = read_kml_text(text + "x");
        fuzz_check(!tail.features && tail.error.startsWith(QLatin1String("XML invalid")));
    }
    return 0;
}
