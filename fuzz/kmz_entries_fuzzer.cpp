// KMZ archives of several entries, made in memory from the input: its first
// byte chooses deflated or stored entries, the rest is split at NUL bytes
// into entries, each a name up to its first line feed and then the content.
// The archive must read as the entry the import chooses (exactly "doc.kml",
// else the first whose name ends in ".kml" in any letter case) reads alone,
// or fail with "KMZ fără fișier .kml înăuntru" when there is none.
#include "kml_reading.h"

#include <QList>
#include <cstddef>
#include <cstdint>
#include <zip.h>

using namespace velamira;

namespace {

struct Entry {
    QByteArray name;
    QByteArray content;
};

bool ends_in_kml(const QByteArray &name)
{
    return name.toLower().endsWith(".kml");
}

// The archive of `entries`, keeping in `added` those libzip took (it refuses
// a name twice); empty when it could not be made.
QByteArray zip_entries(const QList<Entry> &entries, bool deflate, QList<Entry> &added)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t *za = target ? zip_open_from_source(target, ZIP_TRUNCATE, &ze) : nullptr;
    zip_error_fini(&ze);
    if (!za) {
        if (target)
            zip_source_free(target);
        return {};
    }
    zip_source_keep(target);
    for (const Entry &e : entries) {
        zip_source_t *src =
            zip_source_buffer(za, e.content.constData(), zip_uint64_t(e.content.size()), 0);
        const zip_int64_t index = src ? zip_file_add(za, e.name.constData(), src, 0) : -1;
        if (index < 0) {
            zip_source_free(src);
            continue;
        }
        zip_set_file_compression(za, zip_uint64_t(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0);
        added.append(e);
    }
    QByteArray out;
    if (zip_close(za) != 0) {
        zip_discard(za);
    } else if (zip_source_open(target) == 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_source_stat(target, &st);
        out.resize(qsizetype(st.size));
        if (zip_source_read(target, out.data(), st.size) != zip_int64_t(st.size))
            out.clear();
        zip_source_close(target);
    }
    zip_source_free(target);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool deflate = data[0] & 1;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QList<Entry> entries;
    for (const QByteArray &part : rest.split('\0')) {
        const qsizetype eol = part.indexOf('\n');
        entries.append(eol < 0 ? Entry{part, {}} : Entry{part.left(eol), part.mid(eol + 1)});
        if (entries.size() == 16)
            break;
    }
    QList<Entry> added;
    const QByteArray archive = zip_entries(entries, deflate, added);
    if (archive.isEmpty())
        return 0;

    qsizetype chosen = -1;
    for (qsizetype i = 0; i < added.size(); ++i) {
        if (added[i].name == "doc.kml") {
            chosen = i;
            break;
        }
        if (chosen < 0 && ends_in_kml(added[i].name))
            chosen = i;
    }
    const KmlReading reading = read_kml_device(archive, true);
    check_kml_reading(reading);
    // A name whose last bytes look like a ZIP64 locator, just before the end
    // record, makes the archive ambiguous: readers, libzip included, take it
    // for one. Such an archive need only be read or refused with a reason.
    const qsizetype end_record = archive.size() - 22;
    if (end_record >= 20 && archive.mid(end_record - 20, 4) == QByteArray("PK\x06\x07", 4)) {
        fuzz_check(reading.features || !reading.error.isEmpty());
        return 0;
    }
    if (chosen < 0)
        fuzz_check(!reading.features &&
                   reading.error == QString::fromUtf8("KMZ fără fișier .kml înăuntru"));
    else
        fuzz_check(same_kml_reading(reading, read_kml_text(added[chosen].content)));
    return 0;
}
