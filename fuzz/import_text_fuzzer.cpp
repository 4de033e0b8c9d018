// Decoding of imported files: any bytes give well-formed text without CR,
// valid UTF-8 without CR or NUL passes unchanged, and decoding is stable (a text
// without NUL, encoded and decoded again, stays the same).
#include "recognition/import_text.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace velamira;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool well_formed(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = decode_import_text(bytes);
    check(!text.contains(u'\r'));
    check(well_formed(text));

    // One byte-order mark at the start is dropped, as the import drops it.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString plain = strict.decode(bytes);
    if (!strict.hasError() && !bytes.contains('\r') && !bytes.contains('\0'))
        check(text == plain);

    // Decoding again gives the same text. Not for text holding NUL: its UTF-8
    // bytes may have a NUL in every other byte, which the decoder rightly
    // takes for UTF-16 without a byte-order mark.
    // A U+FEFF at the start comes back as a byte-order mark, which is dropped.
    if (!text.contains(QChar(0))) {
        const QString expected = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
        check(decode_import_text(text.toUtf8()) == expected);
    }
    return 0;
}
