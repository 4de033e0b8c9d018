#pragma once
// Settings profiles in the main window: the three commands of the "Fișier"
// menu and the default profile applied at start-up. The file itself is read
// and written by app/core/profiles.
#include "app/core/profiles.h"
#include "points/ui/window_context.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QAction;

namespace velamira {

class ThemeController;

class ProfilesController : public QObject {
public:
    // `profiles_file`: where the profiles are kept, fixed for the whole run.
    ProfilesController(WindowContext &ctx, ThemeController &themes, QString profiles_file);

    QString _profil_config_path() const;
    // The profiles and the default name, and whether the file could be read.
    ProfilesFile _profile_toate() const;
    // `other_members`: the file's top-level members that are not the
    // program's, written after its own.
    bool
    _scrie_profile(const nlohmann::ordered_json &profiles, const QString &default_name,
                   const nlohmann::ordered_json &other_members = nlohmann::ordered_json::object());
    Profile _colecteaza_vars() const;
    void _aplica_vars(const Profile &v);

    void _profil_salveaza();
    void _profil_incarca_dialog();
    void _profil_seteaza_implicit();
    void _incarca_profil_implicit();

    // Modal prompts through the dialogs; see Dialogs::ask_text and choose_from_list.
    std::optional<QString> _cere_text(const QString &titlu, const QString &prompt);
    std::optional<QString> _alege_din_lista(const QString &titlu, const QString &prompt,
                                            const QStringList &optiuni);

    // The three commands of the "Fișier" menu.
    QAction *act_save;
    QAction *act_load;
    QAction *act_default;

private:
    bool refuse_unreadable(const ProfilesFile &file);

    WindowContext &ctx_;
    ThemeController &themes_;
    QString profiles_file_;
};

} // namespace velamira
