#pragma once
// Why reading or writing a file failed, in words the user can act on: the
// common causes in Romanian, any other in the system's own text.
#include <QString>

class QIODevice;

namespace velamira {

enum class FileAccess { read, write };

// The Romanian reason for the system error `code` (an errno value) met while
// reading or writing a file; empty for a cause without one.
QString romanian_error_reason(int code, FileAccess access);

// The reason why reading or writing `path` failed, given the system's text for
// it. A folder at `path` is named as such; the common system errors get their
// Romanian reason; a cause the text does not tell is looked for on the path (a
// missing file, a missing folder); anything else keeps the system's text.
QString file_error_reason(const QString &path, FileAccess access, const QString &system_text);

// The same for the last failure of `device`: a file is judged with its path,
// any other device by its error text alone.
QString device_error_reason(const QIODevice &device, FileAccess access);

} // namespace velamira
