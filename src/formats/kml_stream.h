#pragma once
// A KML document saved as it is made: its body is formatted in ordered chunks
// on every core and each chunk written as soon as those before it are, as
// KML text or deflated (on the same cores) into a KMZ. Only a few chunks are
// held at a time, whatever the document's size.
#include "formats/kml_writer.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstddef>
#include <functional>

namespace velamira {

// Appends the text of items [begin, end) of a document's body to `out`, and
// adds the placemarks it wrote to `placemarks`. Called on any thread, for
// chunks in any order.
using KmlBodyMaker = std::function<void(std::size_t begin, std::size_t end, QByteArray &out,
                                        std::size_t &placemarks)>;

// Writes `head`, the body's `count` items made by `make` in chunks of
// `chunk` items, and `tail` to `device` (open for writing) in `form` (see
// write_kml() for line ends), a KMZ at zlib's compression `level`. Sets
// *placemarks (may be null) to the placemarks of the body. False with a
// message in *error (may be null) when a write fails.
bool write_kml_document(QIODevice *device, KmlForm form, int level, const QByteArray &head,
                        std::size_t count, std::size_t chunk, const KmlBodyMaker &make,
                        const QByteArray &tail, std::size_t *placemarks, QString *error);

} // namespace velamira
