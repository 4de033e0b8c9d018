// libzip's errors reach the user in Romanian, with the system's cause.
#include "formats/kml_reader.h"
#include "formats/zip_reason.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace velamira {
namespace {

// Feeds zip_reason a real zip_error_t carrying both codes, and takes the text out before
// zip_error_fini ends the error's life.
QString reason_of(int zip_code, int system_code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, zip_code);
    // Set after the init, which may itself fill sys_err from the current errno; the outcome must
    // not hang on an earlier call.
    error.sys_err = system_code;
    const QString reason = zip_reason(&error);
    zip_error_fini(&error);
    return reason;
}

TEST(ZipReason, LibzipErrorsInRomanian)
{
    // A nonzero system code adds its cause after the colon; a code without its own phrase shows
    // its number.
    const struct {
        int zip_code, system_code;
        const char *reason;
    } cases[] = {
        // libzip's own text: "Seek error: File too large".
        {ZIP_ER_SEEK, EFBIG, "poziționarea în arhivă a eșuat: fișierul este prea mare"},
        {ZIP_ER_WRITE, ENOSPC, "scrierea arhivei a eșuat: discul este plin"},
        {ZIP_ER_NOZIP, 0, "nu este o arhivă ZIP"},
        {ZIP_ER_MEMORY, 0, "memoria nu ajunge"},
        {ZIP_ER_CRC, 0, "suma de control nu se potrivește (arhivă stricată)"},
        {ZIP_ER_CANCELLED, 0, "eroare a arhivei ZIP (cod 32)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reason_of(c.zip_code, c.system_code).toStdString(), c.reason);
}

TEST(ZipReason, AReadRefusalSaysWhyInRomanian)
{
    QString error;
    // 5000 equal bytes hold no ZIP signature, so opening fails with the ZIP_ER_NOZIP wording.
    EXPECT_FALSE(read_kmz_document(QByteArray(5000, '\x9c'), &error));
    EXPECT_EQ(error.toStdString(), "Arhiva KMZ nu poate fi citită: nu este o arhivă ZIP");
}

} // namespace
} // namespace velamira
