/*
 * Resolves each address from an environment variable, then the stored setting, then a built-in
 * default, reading them anew on every call. An empty variable counts as unset.
 */
#include "base/settings.h"

#include <QSettings>

namespace velamira {

QString site_url()
{
    const QByteArray env = qgetenv("VELAMIRA_SITE_URL");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    QSettings settings(QStringLiteral("Orvanta"), QStringLiteral("VelaMira"));
    return settings.value(QStringLiteral("site_url"), QStringLiteral("https://velamira.ro"))
        .toString();
}

QString kml_icon_host()
{
    const QByteArray env = qgetenv("VELAMIRA_KML_ICON_HOST");
    QString host;
    if (!env.isEmpty()) {
        host = QString::fromUtf8(env);
    } else {
        QSettings settings(QStringLiteral("Orvanta"), QStringLiteral("VelaMira"));
        host =
            settings
                .value(QStringLiteral("kml_icon_host"), QStringLiteral("https://maps.google.com"))
                .toString();
    }
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

} // namespace velamira
