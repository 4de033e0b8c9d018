/*
 * Deflates text piece by piece and wraps the joined pieces as the single entry of a ZIP archive,
 * without ever seeking back on the device. Each piece carries its own CRC and length, from which
 * the writer builds the totals for the whole file. The first piece added brings out the local
 * header, and finish writes the totals and the directory after the data. The writer's running
 * counts must match the bytes written, since the directory's position is computed from them.
 */
#include "formats/zip_stream.h"

#include "formats/device_write.h"

#include <QDateTime>
#include <zlib.h>

#include <limits>
#include <memory>

namespace velamira {

namespace {

constexpr std::uint32_t LOCAL_HEADER = 0x04034b50;
constexpr std::uint32_t DATA_DESCRIPTOR = 0x08074b50;
constexpr std::uint32_t CENTRAL_HEADER = 0x02014b50;
constexpr std::uint32_t END_OF_DIRECTORY = 0x06054b50;
constexpr std::uint16_t VERSION = 20; // 2.0: deflate
constexpr std::uint16_t MADE_ON_UNIX = (3 << 8) | VERSION;
constexpr std::uint16_t SIZES_AFTER_DATA = 0x0008;
constexpr std::uint16_t DEFLATED = 8;
// The mode sits in the high 16 bits, where readers look for it because MADE_ON_UNIX names Unix as
// the host.
constexpr std::uint32_t REGULAR_FILE_644 = 0100644u << 16;
constexpr std::uint64_t ZIP32_LIMIT = std::numeric_limits<std::uint32_t>::max();
// Sizes past 4 GiB would need ZIP64's records; only a text of tens of
// millions of very short lines, near the command line's input limit, gives
// such a document.
const QString TOO_LARGE =
    QStringLiteral("Arhiva KMZ nu poate fi creată: documentul are peste 4 GiB.");

void put16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

// Low half first, as ZIP stores numbers: LOCAL_HEADER goes out as the bytes 50 4b 03 04.
void put32(QByteArray &out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

// One deflate state per thread, reset for each piece: setting one up costs
// more than deflating a small piece.
struct Deflater {
    z_stream stream{};
    // -1 while no stream is set up, so that there is nothing to end.
    int level = -1;
    ~Deflater()
    {
        if (level >= 0)
            deflateEnd(&stream);
    }
    z_stream &at(int wanted)
    {
        if (level != wanted) {
            if (level >= 0)
                deflateEnd(&stream);
            stream = z_stream{};
            // Raw deflate (no zlib wrapper): ZIP holds the bare stream.
            deflateInit2(&stream, wanted, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            level = wanted;
        } else {
            deflateReset(&stream);
        }
        return stream;
    }
};

} // namespace

// The deflate state starts afresh here, so a piece never refers back to an earlier one's text and
// pieces can be made in any order; only add needs them in order.
void deflate_piece(QByteArrayView text, int level, bool last, DeflatedPiece &piece)
{
    thread_local Deflater deflater;
    z_stream &z = deflater.at(level);
    piece.size = std::uint64_t(text.size());
    piece.crc = 0;
    // crc32 and deflate take at most 4 GiB at a time.
    constexpr qsizetype STEP = qsizetype(1) << 30;
    for (qsizetype at = 0; at < text.size(); at += STEP) {
        const qsizetype n = std::min(STEP, text.size() - at);
        piece.crc = std::uint32_t(
            crc32(piece.crc, reinterpret_cast<const Bytef *>(text.data() + at), uInt(n)));
    }
    // The bound covers one step of text; for longer text the loop below grows the buffer.
    piece.bytes.resize(qsizetype(deflateBound(&z, uLong(std::min(text.size(), STEP)))) + 64);
    qsizetype out = 0;
    qsizetype in = 0;
    for (;;) {
        const qsizetype n = std::min(STEP, text.size() - in);
        const bool end_of_text = in + n == text.size();
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data() + in));
        z.avail_in = uInt(n);
        in += n;
        // Text of 2.5 GiB goes in as 1, 1 and 0.5 GiB, and only the final step flushes.
        // Z_SYNC_FLUSH ends on a byte boundary with the stream still open for the next piece,
        // while Z_FINISH closes it. Empty text takes this step once.
        const int flush = !end_of_text ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        int status = Z_OK;
        do {
            // With six bytes of room or fewer, zlib could repeat its flush marker. Growing may
            // move the buffer, so next_out is set again from `out` each time.
            if (piece.bytes.size() - out < 64)
                piece.bytes.resize(piece.bytes.size() * 2);
            z.next_out = reinterpret_cast<Bytef *>(piece.bytes.data() + out);
            z.avail_out = uInt(std::min<qsizetype>(piece.bytes.size() - out, STEP));
            status = deflate(&z, flush);
            out = reinterpret_cast<char *>(z.next_out) - piece.bytes.data();
            // A sync flush is complete once deflate leaves output room unused.
        } while (z.avail_in > 0 || (flush == Z_FINISH ? status != Z_STREAM_END : z.avail_out == 0));
        if (end_of_text)
            break;
    }
    piece.bytes.truncate(out);
}

ZipStreamWriter::ZipStreamWriter(QIODevice *device, QByteArray name)
    : device_(device), name_(std::move(name))
{
    // MS-DOS date and time, in local time as ZIP tools write them.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Seconds are stored halved: 14:35:50 gives (14 << 11) | (35 << 5) | 25 = 29817.
    dos_time_ = std::uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    dos_date_ =
        std::uint16_t(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
}

bool ZipStreamWriter::put(QByteArrayView bytes, QString *error)
{
    if (!write_all(device_, bytes, error))
        return false;
    written_ += std::uint64_t(bytes.size());
    return true;
}

bool ZipStreamWriter::add(const DeflatedPiece &piece, QString *error)
{
    if (!started_) {
        QByteArray header;
        put32(header, LOCAL_HEADER);
        put16(header, VERSION);
        put16(header, SIZES_AFTER_DATA);
        put16(header, DEFLATED);
        put16(header, dos_time_);
        put16(header, dos_date_);
        put32(header, 0); // CRC and sizes follow the data
        put32(header, 0);
        put32(header, 0);
        put16(header, std::uint16_t(name_.size()));
        put16(header, 0);
        header.append(name_);
        if (!put(header, error))
            return false;
        started_ = true;
    }
    // Gives the CRC of the joined text from the two CRCs and the second length alone, which is why
    // pieces must come in file order.
    crc_ = std::uint32_t(crc32_combine(crc_, piece.crc, z_off_t(piece.size)));
    packed_ += std::uint64_t(piece.bytes.size());
    size_ += piece.size;
    // Checked before the piece is written, so the casts to 32 bits in finish lose nothing.
    if (size_ > ZIP32_LIMIT || packed_ > ZIP32_LIMIT)
        return fail(error, TOO_LARGE);
    return put(piece.bytes, error);
}

// Adds no closing block to a file that has pieces: the last of them must have been deflated with
// `last` set.
bool ZipStreamWriter::finish(QString *error)
{
    // For a file without pieces, these two bytes are a complete deflate stream of no text; adding
    // them also writes the local header.
    if (!started_ && !add(DeflatedPiece{QByteArray("\x03\x00", 2), 0, 0}, error))
        return false;
    // The directory starts after the 16-byte data descriptor. With a 7-character name and 1000
    // packed bytes, 30 + 7 + 1000 = 1037 bytes are written, so it starts at 1053.
    const std::uint64_t directory_at = written_ + 16;
    QByteArray tail;
    put32(tail, DATA_DESCRIPTOR);
    put32(tail, crc_);
    put32(tail, std::uint32_t(packed_));
    put32(tail, std::uint32_t(size_));
    put32(tail, CENTRAL_HEADER);
    put16(tail, MADE_ON_UNIX);
    put16(tail, VERSION);
    put16(tail, SIZES_AFTER_DATA);
    put16(tail, DEFLATED);
    put16(tail, dos_time_);
    put16(tail, dos_date_);
    put32(tail, crc_);
    put32(tail, std::uint32_t(packed_));
    put32(tail, std::uint32_t(size_));
    put16(tail, std::uint16_t(name_.size()));
    put16(tail, 0); // extra field
    put16(tail, 0); // comment
    put16(tail, 0); // disk
    put16(tail, 0); // internal attributes
    put32(tail, REGULAR_FILE_644);
    put32(tail, 0); // the local header's offset
    tail.append(name_);
    const std::uint64_t directory_size = 46 + std::uint64_t(name_.size());
    // The local header and descriptor can push this offset past the limit even when the packed
    // size is within it.
    if (directory_at > ZIP32_LIMIT)
        return fail(error, TOO_LARGE);
    put32(tail, END_OF_DIRECTORY);
    put16(tail, 0);
    put16(tail, 0);
    put16(tail, 1);
    put16(tail, 1);
    put32(tail, std::uint32_t(directory_size));
    put32(tail, std::uint32_t(directory_at));
    put16(tail, 0);
    return put(tail, error);
}

} // namespace velamira
