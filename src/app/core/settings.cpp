/*
 * Picks the web site address: a non-empty environment variable first, then the stored setting,
 * then the built-in default.
 */
#include "app/core/settings.h"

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

} // namespace velamira
