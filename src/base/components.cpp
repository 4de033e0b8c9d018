/*
 * Names the absent components in one Romanian sentence, together with the command that installs
 * their packages.
 */
#include "base/components.h"

#include <QStringList>

namespace velamira {

QString missing_components_hint(const Components &c)
{
    QStringList missing, packages;
    if (!c.proj) {
        missing << QStringLiteral("PROJ (biblioteca de coordonate)");
        packages << QStringLiteral("libproj25 proj-data");
    }
    if (!c.dxf) {
        missing << QStringLiteral("scriitorul DXF");
        packages << QStringLiteral("velamira");
    }
    if (missing.isEmpty())
        return {};
    // With both missing, the packages read "libproj25 proj-data velamira", all for a single
    // command.
    return QStringLiteral("Lipsește %1. Instalează: sudo apt install %2")
        .arg(missing.join(QStringLiteral(" și ")), packages.join(u' '));
}

} // namespace velamira
