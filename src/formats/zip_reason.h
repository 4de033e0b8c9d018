#pragma once
// libzip's errors in Romanian: its own texts are English ("Seek error: File
// too large") and name no cause a user can act on.
#include <QString>
#include <zip.h>

namespace velamira {

// The reason for `error`, with the system's cause when libzip gives one.
QString zip_reason(const zip_error_t *error);
// The reason for the last error of the archive `za`.
QString zip_reason(zip_t *za);
// The reason for the last error of the entry `file`.
QString zip_reason(zip_file_t *file);

} // namespace velamira
