#include "formats/kml_stream.h"

#include "formats/device_write.h"
#include "formats/ordered_chunks.h"
#include "formats/zip_stream.h"

namespace velamira {

namespace {

// A chunk of the body as it is saved: KML text, or that text deflated.
struct KmlChunk {
    QByteArray text;
    DeflatedPiece packed;
    std::size_t placemarks = 0;
};

// KML files get the system's line ends; the document inside a KMZ keeps LF.
void to_system_line_ends(QByteArray &text)
{
#if defined(Q_OS_WIN)
    text.replace("\n", "\r\n");
#else
    Q_UNUSED(text);
#endif
}

} // namespace

bool write_kml_document(QIODevice *device, KmlForm form, int level, const QByteArray &head,
                        std::size_t count, std::size_t chunk, const KmlBodyMaker &make,
                        const QByteArray &tail, std::size_t *placemarks, QString *error)
{
    const bool kmz = form == KmlForm::Kmz;
    ZipStreamWriter zip(device, QByteArrayLiteral("doc.kml"));
    // The head and the tail, small, on the calling thread.
    auto write_text = [&](const QByteArray &text, bool last) {
        if (kmz) {
            DeflatedPiece piece;
            deflate_piece(text, level, last, piece);
            return zip.add(piece, error);
        }
        QByteArray local = text;
        to_system_line_ends(local);
        return write_all(device, local, error);
    };
    std::size_t made = 0;
    bool ok = write_text(head, false);
    if (ok) {
        make_chunks_in_order<KmlChunk>(
            count, chunk,
            [&](std::size_t begin, std::size_t end, KmlChunk &c) {
                c.text.resize(0); // keeps the capacity for the next chunk
                c.placemarks = 0;
                make(begin, end, c.text, c.placemarks);
                if (kmz)
                    deflate_piece(c.text, level, false, c.packed);
                else
                    to_system_line_ends(c.text);
            },
            [&](const KmlChunk &c) {
                made += c.placemarks;
                ok = kmz ? zip.add(c.packed, error) : write_all(device, c.text, error);
                return ok;
            });
    }
    ok =
        ok && write_text(tail, true) && (!kmz || zip.finish(error)) && finish_device(device, error);
    if (placemarks)
        *placemarks = made;
    return ok;
}

} // namespace velamira
