// Settings profiles on App: the three commands of the "Fișier" menu and the
// default profile applied at start-up.
#include "app/ui/app.h"

#include "base/theme.h"

namespace velamira {

namespace {

const QString NO_PROFILES = QStringLiteral("Nu există profile salvate încă.");

} // namespace

QString App::_profil_config_path() const
{
    return profiles_file;
}

// Reads the file again on every call, so each command works on its own copy of what is on disk and
// nothing is kept between commands.
ProfilesFile App::_profile_toate() const
{
    return read_profiles(_profil_config_path());
}

// Returns true only when the write succeeded. A failure has already been shown to the user with
// its reason, so callers just hold back their success message.
bool App::_scrie_profile(const nlohmann::ordered_json &profiles, const QString &default_name,
                         const nlohmann::ordered_json &other_members)
{
    QString error;
    if (write_profiles(_profil_config_path(), profiles, default_name, &error, other_members))
        return true;
    dialogs->error(QStringLiteral("Eroare"),
                   QStringLiteral("Nu am putut salva profilele:\n") + error);
    return false;
}

// A file that exists but could not be read would lose its profiles if it
// were written anew from nothing: the save and default commands refuse it.
static bool refuse_unreadable(App *app, const ProfilesFile &file)
{
    if (file.state != ProfilesState::unreadable)
        return false;
    app->dialogs->error(
        QStringLiteral("Eroare"),
        QStringLiteral("Nu am putut salva profilele:\nFișierul „%1” există, dar nu poate fi citit "
                       "(%2). Nu îl suprascriu, ca să nu se piardă profilele din el; mută-l sau "
                       "repară-l, apoi încearcă din nou.")
            .arg(app->_profil_config_path(), file.reason));
    return true;
}

// Takes the session's current values by position: direction, TransDatRO use, theme. `_aplica_vars`
// puts the same three back.
Profile App::_colecteaza_vars() const
{
    return Profile{session_->direction(), session_->use_transdat(), session_->theme_name()};
}

void App::_aplica_vars(const Profile &v)
{
    session_->set_use_transdat(v.use_transdat);
    // A theme rebuilds the whole interface, so one already in use is skipped. A name that
    // `Theme::names()` does not list is skipped too, and the rest of the profile still applies.
    if (v.tema != session_->theme_name() && Theme::names().contains(v.tema))
        _rebuild_with_theme(v.tema);
    // Last, so its follow-up's message is the one the status line keeps.
    session_->set_direction(v.direction);
}

void App::_profil_salveaza()
{
    const std::optional<QString> answer =
        _cere_text(QStringLiteral("Salvează profil"), QStringLiteral("Numele profilului:"));
    // A cancelled prompt and an answer that yields no usable name both end up as an empty string
    // and stop here, before the file is read.
    const QString name = answer ? profile_name_from_answer(*answer) : QString();
    if (name.isEmpty())
        return;
    ProfilesFile file = _profile_toate();
    if (refuse_unreadable(this, file))
        return;
    file.put(name, _colecteaza_vars());
    // The default changes only when the file has none: with no default, saving "A" makes "A" the
    // default, and saving "B" afterwards leaves it at "A".
    if (_scrie_profile(file.profiles, file.default_name.value_or(name), file.other_members))
        dialogs->info(QStringLiteral("Profil salvat"),
                      QStringLiteral("Profilul „%1” a fost salvat.").arg(name));
}

void App::_profil_incarca_dialog()
{
    const ProfilesFile file = _profile_toate();
    const QStringList names = file.names();
    if (names.isEmpty()) {
        dialogs->info(QStringLiteral("Profile"), NO_PROFILES);
        return;
    }
    const std::optional<QString> choice = _alege_din_lista(
        QStringLiteral("Încarcă profil"), QStringLiteral("Alege profilul:"), names);
    // The `has` check comes before the dereference of `profile(*choice)` below, which needs a
    // profile of that name.
    if (!choice || !file.has(*choice))
        return;
    _aplica_vars(*file.profile(*choice));
    dialogs->info(QStringLiteral("Profil încărcat"),
                  QStringLiteral("Profilul „%1” a fost încărcat.").arg(*choice));
}

void App::_profil_seteaza_implicit()
{
    const ProfilesFile file = _profile_toate();
    const QStringList names = file.names();
    if (names.isEmpty()) {
        dialogs->info(QStringLiteral("Profile"), NO_PROFILES);
        return;
    }
    const std::optional<QString> choice =
        _alege_din_lista(QStringLiteral("Profil implicit"),
                         QStringLiteral("Profilul care pornește automat:"), names);
    if (!choice)
        return;
    // Profiles and other members go back as they were read, because the write takes the full
    // contents and not just the new default.
    if (_scrie_profile(file.profiles, *choice, file.other_members))
        dialogs->info(QStringLiteral("Profil implicit"),
                      QStringLiteral("„%1” va fi încărcat la pornire.").arg(*choice));
}

// Shows no dialog of its own: with no default, or one naming a profile that is not in the file,
// the session stays as it is.
void App::_incarca_profil_implicit()
{
    try {
        const ProfilesFile file = _profile_toate();
        // The order matters: `default_name` may be empty and is dereferenced only after the first
        // test.
        if (file.default_name && file.has(*file.default_name))
            _aplica_vars(*file.profile(*file.default_name));
    } catch (...) {
        // Start-up goes on with whatever was applied before the failure.
    }
}

} // namespace velamira
