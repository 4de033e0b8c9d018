/*
 * Builds ZIP archives and deflate streams in memory, and reads and writes whole files. Well-formed
 * archives come from libzip. The other builders write the headers byte by byte, so that a test can
 * choose sizes, checksums and offsets that libzip would not produce. The deflate helpers return
 * raw streams without a zlib header, which is the form a ZIP entry stores, so their output and a
 * CRC can be handed to the raw archive builder.
 */
#include "zip_fixture.h"

#include <QFile>
#include <cstring>
#include <zip.h>
#include <zlib.h>

// Returns the finished archive, or an empty array if it cannot be opened or closed. The flag
// chooses between deflated and stored entries.
QByteArray make_zip(const std::vector<ZipEntry> &entries, bool deflate)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t *za = zip_open_from_source(target, ZIP_TRUNCATE, &ze);
    zip_error_fini(&ze);
    if (!za)
        return {};
    // Closing the archive gives up its reference to the buffer source. This extra one keeps the
    // source alive so that the written bytes can be read back, and zip_source_free releases it at
    // the end.
    zip_source_keep(target);
    for (const ZipEntry &e : entries) {
        // libzip reads the data when the archive is closed; the entries outlive that.
        zip_source_t *src =
            zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t index =
            zip_file_add(za, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(za, zip_uint64_t(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0);
    }
    QByteArray out;
    // The archive is produced by zip_close, so the buffer can be opened and measured only after it
    // succeeds.
    if (zip_close(za) == 0 && zip_source_open(target) == 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_source_stat(target, &st);
        out.resize(qsizetype(st.size));
        zip_source_read(target, out.data(), st.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    return out;
}

namespace {

// ZIP numbers are little-endian, so the low byte goes first: 0x0800 becomes 00 08.
void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// The low half goes first too, so 0x04034b50 comes out as 50 4b 03 04, the familiar "PK" start.
void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

// Builds an archive with one entry. Method, CRC and both sizes are copied as given into the local
// and the central header without being checked against the data, so a test can make them lie.
QByteArray make_raw_zip(const QString &name, const QByteArray &compressed, int method, quint32 crc,
                        quint32 compressed_size, quint32 uncompressed_size)
{
    const QByteArray file_name = name.toUtf8();
    QByteArray out;
    // Local file header.
    put32(out, 0x04034b50);
    put16(out, 20);     // version needed
    put16(out, 0x0800); // UTF-8 name
    put16(out, quint32(method));
    put16(out, 0);    // time
    put16(out, 0x21); // date: 1980-01-01
    put32(out, crc);
    put32(out, compressed_size);
    put32(out, uncompressed_size);
    put16(out, quint32(file_name.size()));
    put16(out, 0);
    out.append(file_name);
    out.append(compressed);
    // The directory starts after the 30-byte local header, the name and the data. With "doc.kml"
    // and 10 data bytes that is 30 + 7 + 10 = 47.
    const quint32 directory_at = quint32(out.size());
    // Central directory entry.
    put32(out, 0x02014b50);
    put16(out, 20);
    put16(out, 20);
    put16(out, 0x0800);
    put16(out, quint32(method));
    put16(out, 0);
    put16(out, 0x21);
    put32(out, crc);
    put32(out, compressed_size);
    put32(out, uncompressed_size);
    put16(out, quint32(file_name.size()));
    put16(out, 0); // extra
    put16(out, 0); // comment
    put16(out, 0); // disk
    put16(out, 0); // internal attributes
    put32(out, 0); // external attributes
    put32(out, 0); // local header offset
    out.append(file_name);
    // Must be taken before the end record is appended, as it counts everything since the directory
    // began: 46 bytes plus the name.
    const quint32 directory_size = quint32(out.size()) - directory_at;
    // End of central directory.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    put32(out, directory_size);
    put32(out, directory_at);
    put16(out, 0);
    return out;
}

// Builds only the tail of a ZIP64 archive: an optional record, the locator and the ordinary end
// record. The offset goes into the locator unchecked; a record, when present, starts at byte 0 of
// the result.
QByteArray make_zip64_end(quint64 record_offset, quint64 entries, bool with_record)
{
    QByteArray out;
    if (with_record) {
        put32(out, 0x06064b50);
        put32(out, 44); // size of the rest of the record
        put32(out, 0);  // record size, high half
        put16(out, 45); // version made by
        put16(out, 45); // version needed
        put32(out, 0);  // this disk
        put32(out, 0);  // disk of the directory
        put32(out, quint32(entries));
        put32(out, quint32(entries >> 32)); // entries on this disk
        put32(out, quint32(entries));
        put32(out, quint32(entries >> 32)); // entries in all
        out.append(QByteArray(16, '\0'));   // directory size and offset
    }
    put32(out, 0x07064b50);
    put32(out, 0);
    put32(out, quint32(record_offset));
    put32(out, quint32(record_offset >> 32));
    put32(out, 1); // disks
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0xFFFF); // the real counts are in the ZIP64 record
    put16(out, 0xFFFF);
    // Directory size and offset carry the all-ones marker as well, which sends a reader to the
    // ZIP64 values.
    put32(out, 0xFFFFFFFF);
    put32(out, 0xFFFFFFFF);
    put16(out, 0);
    return out;
}

// Makes a stream that inflates to the given number of MiB, together with the CRC of the inflated
// data. Only one block is compressed and its output is repeated, so large sizes cost little: 3
// gives three copies plus the tail.
std::pair<QByteArray, quint32> deflated_filler(int mib)
{
    const QByteArray block(1 << 20, 'a');
    z_stream z;
    std::memset(&z, 0, sizeof z);
    // The negative window size asks zlib for raw deflate, with no header or checksum around it.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray one(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData()));
    z.avail_in = uInt(block.size());
    z.next_out = reinterpret_cast<Bytef *>(one.data());
    z.avail_out = uInt(one.size());
    deflate(&z, Z_FULL_FLUSH); // byte-aligned, and no reference to earlier data
    one.resize(one.size() - qsizetype(z.avail_out));
    QByteArray tail(64, '\0');
    z.next_in = nullptr;
    z.avail_in = 0;
    z.next_out = reinterpret_cast<Bytef *>(tail.data());
    z.avail_out = uInt(tail.size());
    // With no input left, this emits just the final block. It is kept apart because it may appear
    // only once, after the last copy.
    deflate(&z, Z_FINISH);
    tail.resize(tail.size() - qsizetype(z.avail_out));
    deflateEnd(&z);

    QByteArray stream;
    uLong crc = crc32(0, nullptr, 0);
    for (int i = 0; i < mib; ++i) {
        stream.append(one);
        // The CRC covers the uncompressed bytes, so it is chained over the plain block and not
        // over the compressed copy.
        crc = crc32(crc, reinterpret_cast<const Bytef *>(block.constData()), uInt(block.size()));
    }
    stream.append(tail);
    return {stream, quint32(crc)};
}

QByteArray raw_deflate(const QByteArray &data)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so a single Z_FINISH call can complete the stream;
    // the unused end is cut off afterwards.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return out;
}

quint32 crc32_of(const QByteArray &data)
{
    return quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()),
                         uInt(data.size())));
}

// Replaces any existing content. A write that takes fewer bytes than given counts as failure.
bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray read_file(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
