// Menu commands whose features come in a later version of the program: each
// says so in the status line.
#include "app/ui/app.h"

namespace velamira {

void App::_aplica_tema_meniu(const QString &)
{
    not_yet_available(QStringLiteral("Schimbarea temei"));
}

void App::_profil_salveaza()
{
    not_yet_available(QStringLiteral("Profilurile de setări"));
}

void App::_profil_incarca_dialog()
{
    not_yet_available(QStringLiteral("Profilurile de setări"));
}

void App::_profil_seteaza_implicit()
{
    not_yet_available(QStringLiteral("Profilurile de setări"));
}

} // namespace velamira
