#pragma once
// Program settings that are not part of a user's profile.
#include <QString>

namespace velamira {

// The product web site opened from the wordmarks. Read from the setting
// "site_url" (QSettings, organisation "Orvanta", application "VelaMira");
// the environment variable VELAMIRA_SITE_URL overrides it.
QString site_url();

// Scheme and host of the map service that serves the standard placemark icons
// named in exported KML (e.g. "https://maps.google.com", no trailing slash).
// Read from the setting "kml_icon_host" beside "site_url"; the environment
// variable VELAMIRA_KML_ICON_HOST overrides it.
QString kml_icon_host();

} // namespace velamira
