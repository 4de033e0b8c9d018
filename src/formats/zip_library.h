#pragma once
// libzip's functions, taken from its library the first time a KMZ archive is
// read instead of being linked: the program starts without loading libzip and
// the cryptography and compression libraries it needs in turn.
#include <QString>
#include <zip.h>

namespace velamira {

// The libzip functions the program calls, one entry each.
#define VELAMIRA_ZIP_FUNCTIONS(X)                                                                  \
    X(zip_error_init)                                                                              \
    X(zip_error_fini)                                                                              \
    X(zip_error_code_zip)                                                                          \
    X(zip_error_code_system)                                                                       \
    X(zip_error_system_type)                                                                       \
    X(zip_source_buffer_create)                                                                    \
    X(zip_source_free)                                                                             \
    X(zip_open_from_source)                                                                        \
    X(zip_discard)                                                                                 \
    X(zip_get_error)                                                                               \
    X(zip_get_num_entries)                                                                         \
    X(zip_get_name)                                                                                \
    X(zip_stat_init)                                                                               \
    X(zip_stat_index)                                                                              \
    X(zip_fopen_index)                                                                             \
    X(zip_fread)                                                                                   \
    X(zip_fclose)                                                                                  \
    X(zip_file_get_error)

struct ZipApi {
#define VELAMIRA_ZIP_POINTER(name) decltype(&::name) name = nullptr;
    VELAMIRA_ZIP_FUNCTIONS(VELAMIRA_ZIP_POINTER)
#undef VELAMIRA_ZIP_POINTER
};

// The functions of the libzip library, loaded on the first call (from any
// thread); null when the library or one of its functions is missing, with
// the reason in `error`.
const ZipApi *zip_api(QString *error);

} // namespace velamira
