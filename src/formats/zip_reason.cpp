/*
 * Turns a libzip error into a Romanian text: libzip's own code picks the sentence, and when the
 * error also carries a system error number, the cause found for that number follows after a colon.
 * The overloads for an archive and for an entry only fetch the error from libzip and pass it to
 * the first one. All three reach libzip through its run-time table and give an empty text when
 * there is none.
 */
#include "formats/zip_reason.h"

#include "base/file_error.h"
#include "formats/zip_library.h"

namespace velamira {

namespace {

QString zip_code_reason(int code)
{
    switch (code) {
    case ZIP_ER_MULTIDISK: return QStringLiteral("arhiva are mai multe volume");
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: return QStringLiteral("poziționarea în arhivă a eșuat");
    case ZIP_ER_READ: return QStringLiteral("citirea arhivei a eșuat");
    case ZIP_ER_WRITE: return QStringLiteral("scrierea arhivei a eșuat");
    case ZIP_ER_CRC: return QStringLiteral("suma de control nu se potrivește (arhivă stricată)");
    case ZIP_ER_NOENT: return QStringLiteral("fișierul lipsește din arhivă");
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN: return QStringLiteral("arhiva nu poate fi deschisă");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("datele comprimate sunt stricate");
    case ZIP_ER_MEMORY: return QStringLiteral("memoria nu ajunge");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("metoda de comprimare nu este cunoscută");
    case ZIP_ER_EOF: return QStringLiteral("arhiva se termină prea devreme");
    case ZIP_ER_NOZIP: return QStringLiteral("nu este o arhivă ZIP");
    case ZIP_ER_INCONS: return QStringLiteral("arhiva este stricată (date nepotrivite)");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("arhiva este criptată");
    // Codes without a sentence of their own keep their number, so that they can still be told
    // apart.
    default: return QStringLiteral("eroare a arhivei ZIP (cod %1)").arg(code);
    }
}

} // namespace

QString zip_reason(const zip_error_t *error)
{
    // Only an archive libzip opened has errors to tell: its library is loaded.
    const ZipApi *zip = zip_api(nullptr);
    if (!zip)
        return {};
    // zip_error_code_* take a non-const pointer but change nothing.
    auto *e = const_cast<zip_error_t *>(error);
    const int code = zip->zip_error_code_zip(e);
    QString reason = zip_code_reason(code);
    // The second code is an errno only for ZIP_ET_SYS; for a zlib error it is zlib's code, which
    // must not be looked up as one. A failed read with a known cause gives "citirea arhivei a
    // eșuat: " and the cause.
    if (zip->zip_error_system_type(e) == ZIP_ET_SYS) {
        const QString cause = romanian_error_reason(
            zip->zip_error_code_system(e),
            code == ZIP_ER_WRITE || code == ZIP_ER_TMPOPEN ? FileAccess::write : FileAccess::read);
        if (!cause.isEmpty())
            reason += QStringLiteral(": ") + cause;
    }
    return reason;
}

QString zip_reason(zip_t *za)
{
    const ZipApi *zip = zip_api(nullptr);
    return zip ? zip_reason(zip->zip_get_error(za)) : QString();
}

QString zip_reason(zip_file_t *file)
{
    const ZipApi *zip = zip_api(nullptr);
    return zip ? zip_reason(zip->zip_file_get_error(file)) : QString();
}

} // namespace velamira
