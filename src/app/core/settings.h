#pragma once
// Program settings that are not part of a user's profile.
#include <QString>

namespace velamira {

// The product web site opened from the wordmarks. Read from the setting
// "site_url" (QSettings, organisation "Orvanta", application "VelaMira");
// the environment variable VELAMIRA_SITE_URL overrides it.
QString site_url();

} // namespace velamira
