// Files given to the program: named on its command line or dropped onto its
// window, opened as the import commands open them.
#include "app/core/launch_files.h"
#include "app/ui/app.h"

namespace velamira {

void App::open_files(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (is_kml_file(path))
            kml_->_import_kml_path(path);
        else
            imports_->_import_file_path(path);
    }
}

} // namespace velamira
