#pragma once
// A ZIP archive of one deflated file, written front to back onto a device as
// its data is made: a KMZ of any size is saved without holding its document
// or its archive. The file's text is deflated in pieces, each on whatever
// thread made it, that join into one deflate stream (each piece ends on a
// byte boundary and none is marked last, as pigz joins them).
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <cstdint>

namespace velamira {

// A piece of the file's text, deflated.
struct DeflatedPiece {
    QByteArray bytes;       // raw deflate data
    std::uint32_t crc = 0;  // CRC-32 of the text
    std::uint64_t size = 0; // the text's length in bytes
};

// `text` deflated at zlib's `level` (1 fastest .. 9 smallest) into `piece`,
// replacing what it held; `last` for the piece that ends the file. Safe on
// any thread.
void deflate_piece(QByteArrayView text, int level, bool last, DeflatedPiece &piece);

class ZipStreamWriter {
public:
    // `device` open for writing; `name` the file's ASCII name in the archive.
    ZipStreamWriter(QIODevice *device, QByteArray name);

    // The pieces in order, the last one last (see deflate_piece). False with
    // a message in *error (may be null) when a write fails.
    bool add(const DeflatedPiece &piece, QString *error);
    // Writes what follows the file's data: its sizes and the directory.
    bool finish(QString *error);

private:
    bool put(QByteArrayView bytes, QString *error);

    QIODevice *device_;
    QByteArray name_;
    std::uint16_t dos_time_ = 0;
    std::uint16_t dos_date_ = 0;
    std::uint32_t crc_ = 0;
    std::uint64_t packed_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t written_ = 0;
    bool started_ = false;
};

} // namespace velamira
