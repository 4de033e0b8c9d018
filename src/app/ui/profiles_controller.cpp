/*
 * Saves the session's settings under a name, loads them back, and picks the profile applied at
 * start-up. Each command reads the file afresh into a ProfilesFile, works on that copy, and a
 * change is written back whole, so the extra members read from the file must be handed on to the
 * write. Settings travel as a Profile: _colecteaza_vars takes it from the session, _aplica_vars
 * puts it back through the session's setters and the theme controller. A cancelled prompt ends a
 * command without a message.
 */
#include "app/ui/profiles_controller.h"

#include "app/ui/theme_controller.h"
#include "base/theme.h"
#include "base/ui/command_action.h"

#include <utility>

namespace velamira {

namespace {

const QString NO_PROFILES = QStringLiteral("Nu există profile salvate încă.");

} // namespace

// The actions are made here, so the controller must exist before the menu bar is built from them.
// Context and theme controller are held by reference and must outlive it.
ProfilesController::ProfilesController(WindowContext &ctx, ThemeController &themes,
                                       QString profiles_file)
    : ctx_(ctx), themes_(themes), profiles_file_(std::move(profiles_file))
{
    act_save = command_action(this, QStringLiteral("Salvează setările ca profil…"),
                              [this] { _profil_salveaza(); });
    act_load = command_action(this, QStringLiteral("Încarcă profil…"),
                              [this] { _profil_incarca_dialog(); });
    act_default = command_action(this, QStringLiteral("Profil implicit (la pornire)…"),
                                 [this] { _profil_seteaza_implicit(); });
}

QString ProfilesController::_profil_config_path() const
{
    return profiles_file_;
}

ProfilesFile ProfilesController::_profile_toate() const
{
    // Nothing is cached: each call reads the disk, and changes to the returned copy count only
    // once _scrie_profile has written them.
    return read_profiles(_profil_config_path());
}

// Returns true once the file is written. On failure the user has already seen the error, so
// callers only add their own message on success. Leaving out other_members passes an empty object,
// which does not carry over the extra members read earlier.
bool ProfilesController::_scrie_profile(const nlohmann::ordered_json &profiles,
                                        const QString &default_name,
                                        const nlohmann::ordered_json &other_members)
{
    QString error;
    if (write_profiles(_profil_config_path(), profiles, default_name, &error, other_members))
        return true;
    ctx_.dialogs.error(QStringLiteral("Eroare"),
                       QStringLiteral("Nu am putut salva profilele:\n") + error);
    return false;
}

// A file that exists but could not be read would lose its profiles if it
// were written anew from nothing: the save and default commands refuse it.
bool ProfilesController::refuse_unreadable(const ProfilesFile &file)
{
    // True means that the message was shown and the caller must stop; every other state passes
    // silently.
    if (file.state != ProfilesState::unreadable)
        return false;
    // Path and reason go in with one call, so a "%2" inside the path would not be taken for the
    // second marker.
    ctx_.dialogs.error(
        QStringLiteral("Eroare"),
        QStringLiteral("Nu am putut salva profilele:\nFișierul „%1” există, dar nu poate fi citit "
                       "(%2). Nu îl suprascriu, ca să nu se piardă profilele din el; mută-l sau "
                       "repară-l, apoi încearcă din nou.")
            .arg(_profil_config_path(), file.reason));
    return true;
}

Profile ProfilesController::_colecteaza_vars() const
{
    const Session &s = ctx_.session;
    // The values are given by position, so their order must follow that of Profile's members.
    return Profile{s.direction(), s.use_transdat(), s.theme_name(), s.stereo_order()};
}

void ProfilesController::_aplica_vars(const Profile &v)
{
    ctx_.session.set_use_transdat(v.use_transdat);
    ctx_.session.set_stereo_order(v.stereo_order);
    // The rebuild is skipped when the theme is already in use. A theme name the program does not
    // know is passed over too: the current theme stays and the other settings still apply.
    if (v.tema != ctx_.session.theme_name() && Theme::names().contains(v.tema))
        themes_._rebuild_with_theme(v.tema);
    // Last, so its follow-up's message is the one the status line keeps.
    ctx_.session.set_direction(v.direction);
}

void ProfilesController::_profil_salveaza()
{
    const std::optional<QString> answer =
        _cere_text(QStringLiteral("Salvează profil"), QStringLiteral("Numele profilului:"));
    // A cancelled prompt and an answer that yields no usable name both end up as an empty name and
    // stop here.
    const QString name = answer ? profile_name_from_answer(*answer) : QString();
    if (name.isEmpty())
        return;
    // Read after the prompt has closed, so the new profile is added to the file as it is now, not
    // as it was when the prompt opened.
    ProfilesFile file = _profile_toate();
    if (refuse_unreadable(file))
        return;
    file.put(name, _colecteaza_vars());
    // The first profile saved to a file without a default becomes the default: with none set,
    // saving "A" also stores "A" as default, while an existing default "B" stays "B".
    if (_scrie_profile(file.profiles, file.default_name.value_or(name), file.other_members))
        ctx_.dialogs.info(QStringLiteral("Profil salvat"),
                          QStringLiteral("Profilul „%1” a fost salvat.").arg(name));
}

void ProfilesController::_profil_incarca_dialog()
{
    const ProfilesFile file = _profile_toate();
    const QStringList names = file.names();
    if (names.isEmpty()) {
        ctx_.dialogs.info(QStringLiteral("Profile"), NO_PROFILES);
        return;
    }
    const std::optional<QString> choice = _alege_din_lista(
        QStringLiteral("Încarcă profil"), QStringLiteral("Alege profilul:"), names);
    // The has check guards the dereference of the looked-up profile below; both use the copy read
    // before the list was shown.
    if (!choice || !file.has(*choice))
        return;
    _aplica_vars(*file.profile(*choice));
    ctx_.dialogs.info(QStringLiteral("Profil încărcat"),
                      QStringLiteral("Profilul „%1” a fost încărcat.").arg(*choice));
}

void ProfilesController::_profil_seteaza_implicit()
{
    const ProfilesFile file = _profile_toate();
    const QStringList names = file.names();
    if (names.isEmpty()) {
        ctx_.dialogs.info(QStringLiteral("Profile"), NO_PROFILES);
        return;
    }
    const std::optional<QString> choice =
        _alege_din_lista(QStringLiteral("Profil implicit"),
                         QStringLiteral("Profilul care pornește automat:"), names);
    if (!choice)
        return;
    // Only the default name changes; profiles and extra members go back as read. The running
    // session is left alone, since the choice is applied by _incarca_profil_implicit.
    if (_scrie_profile(file.profiles, *choice, file.other_members))
        ctx_.dialogs.info(QStringLiteral("Profil implicit"),
                          QStringLiteral("„%1” va fi încărcat la pornire.").arg(*choice));
}

void ProfilesController::_incarca_profil_implicit()
{
    try {
        // Without a default name, or with one that no longer matches a profile, the session keeps
        // its settings and no dialog appears.
        const ProfilesFile file = _profile_toate();
        if (file.default_name && file.has(*file.default_name))
            _aplica_vars(*file.profile(*file.default_name));
    } catch (...) {
        // Start-up goes on with whatever was applied before the failure.
    }
}

// An empty optional means that the prompt was cancelled; a confirmed blank answer comes back as an
// empty text instead.
std::optional<QString> ProfilesController::_cere_text(const QString &titlu, const QString &prompt)
{
    return ctx_.dialogs.ask_text(titlu, prompt);
}

std::optional<QString> ProfilesController::_alege_din_lista(const QString &titlu,
                                                            const QString &prompt,
                                                            const QStringList &optiuni)
{
    return ctx_.dialogs.choose_from_list(titlu, prompt, optiuni);
}

} // namespace velamira
