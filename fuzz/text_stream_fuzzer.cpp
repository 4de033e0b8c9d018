// The bytes of a text file, read piece by piece as velamira-cli discover
// reads them: the text and the points must be those of the whole file read at
// once, and the text must be well-formed UTF-16. The first byte chooses the
// size of the pieces.
#include "recognition/bulk.h"
#include "recognition/bulk_stream.h"
#include "recognition/import_text.h"
#include "recognition/text_decode.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool same_double(double x, double y)
{
    return std::memcmp(&x, &y, sizeof x) == 0;
}

bool same_items(const std::vector<velamira::BulkItem> &x, const std::vector<velamira::BulkItem> &y)
{
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].name != y[i].name || !same_double(x[i].a, y[i].a) ||
            !same_double(x[i].b, y[i].b) || x[i].z.has_value() != y[i].z.has_value() ||
            (x[i].z && !same_double(*x[i].z, *y[i].z)) || x[i].desc != y[i].desc ||
            x[i].z_text != y[i].z_text)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 16;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QString whole = velamira::decode_import_text(bytes);
    check(!velamira::has_unpaired_surrogate(whole));

    velamira::TextDecoder decoder;
    QString text;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        decoder.decode(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)), false,
                       text);
    decoder.decode({}, true, text);
    check(text == whole);

    velamira::BulkStream stream(velamira::BulkMode::Wgs84);
    std::vector<velamira::BulkItem> streamed;
    for (qsizetype at = 0; at < whole.size(); at += piece)
        stream.feed(QStringView(whole).sliced(at, std::min(piece, whole.size() - at)), streamed);
    stream.finish(streamed);
    check(same_items(streamed, velamira::parse_bulk(whole, velamira::BulkMode::Wgs84)));
    return 0;
}
