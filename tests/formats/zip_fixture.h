#pragma once
// ZIP archives made by the tests themselves: ordinary ones through libzip, and
// hand-assembled ones whose headers can lie about sizes.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

struct ZipEntry {
    QString name;
    QByteArray data;
};

// An archive of `entries`, in this order, deflated (or stored when !deflate).
QByteArray make_zip(const std::vector<ZipEntry> &entries, bool deflate = true);

// A one-entry archive holding `compressed` as written, with the method
// (0 stored, 8 deflate), CRC and sizes given: the headers say what the caller
// wants, whatever the data is.
QByteArray make_raw_zip(const QString &name, const QByteArray &compressed, int method, quint32 crc,
                        quint32 compressed_size, quint32 uncompressed_size);

// The end of an archive without entries in ZIP64 form: a ZIP64 end record
// declaring `entries` (only when `with_record`), a ZIP64 locator whose record
// offset is `record_offset`, whatever it points to, and the classic end
// record.
QByteArray make_zip64_end(quint64 record_offset, quint64 entries, bool with_record);

// A raw deflate stream that inflates to `mib` MiB of the byte 'a', made of
// repeated blocks so that it stays small, and the CRC-32 of what it inflates to.
std::pair<QByteArray, quint32> deflated_filler(int mib);

// `data` as a raw deflate stream, and its CRC-32.
QByteArray raw_deflate(const QByteArray &data);
quint32 crc32_of(const QByteArray &data);

bool write_file(const QString &path, const QByteArray &bytes);
QByteArray read_file(const QString &path);
