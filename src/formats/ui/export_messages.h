#pragma once
// Messages shared by the window's export commands.
#include "base/ui/dialogs.h"

#include <QString>
#include <cstddef>

namespace velamira {

// The error box of a DXF export in an installation without the DXF writer.
inline void show_dxf_writer_missing(Dialogs &dialogs)
{
    dialogs.error(QStringLiteral("Eroare DXF"),
                  QStringLiteral("Scriitorul DXF lipsește din această instalare.\n\n"
                                 "Reinstalează VelaMira pentru a exporta DXF."));
}

// The first lines of the information box after an export.
inline QString saved_message(std::size_t count, const QString &path)
{
    return QStringLiteral("Salvat %1 puncte în:\n%2").arg(count).arg(path);
}

} // namespace velamira
