// Files given to the program: named on its command line or dropped onto its
// window, opened as the import commands open them.
#include "app/core/launch_files.h"
#include "app/ui/app.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

namespace velamira {

void App::open_files(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (is_kml_file(path))
            _import_kml_path(path);
        else
            _import_file_path(path);
    }
}

bool App::_handle_file_drop(QWidget *target, QEvent *event)
{
    if (target != root && !root->isAncestorOf(target))
        return false;
    // Drag-enter and drag-move events are drop events too, with the same data.
    auto *drop = static_cast<QDropEvent *>(event);
    const QMimeData *data = drop->mimeData();
    const QStringList paths = data && data->hasUrls() ? local_files(data->urls()) : QStringList();
    if (paths.isEmpty())
        return false; // text keeps its ordinary drop into the bulk box and the fields
    // The files are only read: a drag that offers nothing but moving them is
    // refused, so that the program it comes from never deletes them.
    const Qt::DropActions offered = drop->possibleActions();
    if (!(offered & (Qt::CopyAction | Qt::LinkAction))) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(offered & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    drop->accept();
    // The files open after the drop has been answered, so the program that
    // dragged them is not kept waiting behind this program's dialogs.
    if (event->type() == QEvent::Drop)
        QTimer::singleShot(0, this, [this, paths] { open_files(paths); });
    return true;
}

} // namespace velamira
