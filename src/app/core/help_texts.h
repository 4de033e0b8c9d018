#pragma once
// The texts of the "Ajutor" menu: the guide, the rights text and the about
// text. "{site}" stands for the product web site address, which is a setting,
// and "{version}" for the program's version; help_text fills them in when a
// text is shown.
#include <QString>

namespace velamira {

extern const char *const README_TEXT;
extern const char *const COPYRIGHT_TEXT;
extern const char *const ABOUT_TEXT;

// `text` with "{site}" replaced by `site_address` shown without its scheme
// ("https://velamira.ro" becomes "velamira.ro") and "{version}" by `version`.
QString help_text(const char *text, const QString &site_address, const QString &version);

} // namespace velamira
