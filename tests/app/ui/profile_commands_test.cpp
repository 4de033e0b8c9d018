// The settings profile commands: saving, loading, choosing the default and
// applying it at start-up, with the file in every state.
#include "app_fixture.h"
#include "theme_fixture.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <unistd.h>

using namespace velamira;

namespace {

// A file that is missing or cannot be opened reads as empty, just like an empty file, so tests
// that care about the difference ask QFile::exists().
QByteArray read_bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content. The bytes are on disk when the function returns, because the QFile
// closes as it goes out of scope. A failed ASSERT leaves only this helper, not the test that
// called it.
void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Shown by both the load and the default command when there is no profile to offer, which includes
// a file that cannot be read.
const QString NO_PROFILES = "Nu există profile salvate încă.";

} // namespace

// The tests queue the answers in the scripted dialogs, call a command of the profiles controller
// directly, and then check the dialogs shown, the session and the file on disk. An answer has to
// be queued before its command, since the command asks while it runs.
class ProfileCommands : public AppFixture {
protected:
    // Saves the current settings under `typed`, as the user would.
    void save_as(const QString &typed)
    {
        dialogs->text_answers.push_back(typed);
        app->profiles()._profil_salveaza();
    }
    // Read from disk at each call, so the checks see what was really written and not what the
    // controller holds in memory.
    ProfilesFile file() const { return read_profiles(profiles_file()); }
    // Lists the dialogs in the order they appeared, so one comparison proves both which boxes came
    // up and that no other did.
    std::vector<QString> kinds_and_titles() const
    {
        std::vector<QString> out;
        for (const auto &d : dialogs->shown)
            out.push_back(d.kind + ": " + d.title);
        return out;
    }
};

TEST_F(ProfileCommands, WithoutAFileLoadAndDefaultSayThereAreNone)
{
    app->profiles()._profil_incarca_dialog();
    app->profiles()._profil_seteaza_implicit();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    for (const auto &d : dialogs->shown) {
        EXPECT_EQ(d.kind, "info");
        EXPECT_EQ(d.title, "Profile");
        EXPECT_EQ(d.text, NO_PROFILES);
    }
    // Asking for a profile must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(profiles_file()));
}

TEST_F(ProfileCommands, SavingAddsReplacesAndKeepsTheFirstAsDefault)
{
    app->session().set_direction(Direction::st2wgs);
    // The blanks around the name are trimmed before it is stored: the message, the file and the
    // later save all use "Șantier Iași".
    save_as("  Șantier Iași ");
    EXPECT_EQ(last_dialog().kind, "info");
    EXPECT_EQ(last_dialog().title, "Profil salvat");
    EXPECT_EQ(last_dialog().text, "Profilul „Șantier Iași” a fost salvat.");
    EXPECT_EQ(dialogs->shown.front().kind, "ask_text");
    EXPECT_EQ(dialogs->shown.front().title, "Salvează profil");
    EXPECT_EQ(dialogs->shown.front().text, "Numele profilului:");
    EXPECT_TRUE(read_bytes(profiles_file()).contains("\"Șantier Iași\": {"));

    app->themes()._rebuild_with_theme("Ocean");
    save_as("Birou");
    // Set after "Birou" was saved, so the two profiles differ: "Birou" keeps st2wgs, and only the
    // replaced "Șantier Iași" gets wgs2st.
    app->session().set_direction(Direction::wgs2st);
    save_as("Șantier Iași"); // replaced in its place, no question
    const ProfilesFile f = file();
    EXPECT_EQ(f.names(), QStringList({"Șantier Iași", "Birou"}));
    // The first profile saved became the default; neither adding a second nor replacing the first
    // changes that.
    EXPECT_EQ(f.default_name, QString("Șantier Iași"));
    EXPECT_EQ(f.profile("Birou")->tema, "Ocean");
    EXPECT_EQ(f.profile("Birou")->direction, Direction::st2wgs);
    EXPECT_EQ(f.profile("Șantier Iași")->direction, Direction::wgs2st);
    EXPECT_EQ(f.profile("Șantier Iași")->use_transdat, false); // no grid: the choice is off
    EXPECT_FALSE(read_bytes(profiles_file()).endsWith('\n'));
}

TEST_F(ProfileCommands, EmptyBlankOrCancelledNameSavesAndShowsNothing)
{
    // An empty optional stands for a cancelled prompt. It has to end like an empty or blank name:
    // without a message and without a file.
    for (const std::optional<QString> &typed :
         {std::optional<QString>(""), std::optional<QString>("   "), std::optional<QString>()}) {
        dialogs->text_answers.push_back(typed);
        app->profiles()._profil_salveaza();
    }
    EXPECT_EQ(dialogs->shown.size(), 3u); // the three prompts only
    EXPECT_FALSE(QFile::exists(profiles_file()));
}

TEST_F(ProfileCommands, LoadingAppliesDirectionChoiceAndTheme)
{
    // The profiles cover complete, partial and malformed settings. "Număr" is a number and not an
    // object, so it is missing from the list of names checked after the loop.
    write_bytes(profiles_file(), R"({"profiles":{
        "Activ":{"direction":"st2wgs","use_transdat":true,"tema":"Dark"},
        "Mono":{"direction":"st2wgs","tema":"Mono"},
        "Mic":{"tema":"light"},
        "Albastru":{"direction":"st2wgs","use_transdat":false,"tema":"Blue"},
        "Gol":{},
        "Ciudat":{"direction":"nord","use_transdat":"da","tema":7},
        "Număr":5},"default":"Activ"})");
    // The order matters because the theme carries over from one case to the next. "Albastru"
    // expects Light, left by "Mic", since Blue is unknown. "Gol" then has no theme and falls back
    // to Dark, which needs a rebuild, and "Ciudat" falls back to Dark as well but finds it in use,
    // so nothing is rebuilt.
    struct Case {
        const char *name;
        bool rebuilt;
        const char *theme, *direction;
    } cases[] = {
        {"Activ", false, "Dark", "st2wgs"},
        {"Mono", true, "Mono", "st2wgs"},
        {"Mic", true, "Light", "wgs2st"},
        {"Albastru", false, "Light", "st2wgs"}, // an unknown theme is left alone
        {"Gol", true, "Dark", "wgs2st"},
        {"Ciudat", false, "Dark", "wgs2st"}, // wrong kinds count as missing
    };
    for (const auto &c : cases) {
        fill(0, "1", "46.5575817", "26.9807908");
        // The direction is put back before each load, so an st2wgs result must come from the
        // profile. The conversion gives the row a result that loading has to clear, even where the
        // direction stays the same, as with "Mic".
        app->session().set_direction(Direction::wgs2st);
        app->conversion().convert_all(true);
        const QPointer<PointTable> table = app->point_table().table; // deleted at once by a rebuild
        dialogs->list_answers.push_back(QString::fromUtf8(c.name));
        app->profiles()._profil_incarca_dialog();
        // The QPointer turns null when its table is deleted, which shows whether the window was
        // rebuilt even if the theme name alone would not.
        EXPECT_EQ(table.isNull(), c.rebuilt) << c.name;
        EXPECT_EQ(app->session().theme_name(), QLatin1String(c.theme)) << c.name;
        EXPECT_EQ(app->session().direction() == Direction::wgs2st ? "wgs2st" : "st2wgs",
                  std::string(c.direction))
            << c.name;
        EXPECT_TRUE(row(0)->result_line().isEmpty()) << c.name;
        // The direction message has to be the last one written, also when a theme rebuild took
        // place during the load.
        EXPECT_TRUE(status().startsWith("Direcție: ")) << c.name;
        EXPECT_EQ(last_dialog().title, "Profil încărcat") << c.name;
        EXPECT_EQ(last_dialog().text,
                  QStringLiteral("Profilul „%1” a fost încărcat.").arg(QString::fromUtf8(c.name)));
    }
    const ShownDialog &list = dialogs->shown.front();
    EXPECT_EQ(list.kind, "choose");
    EXPECT_EQ(list.title, "Încarcă profil");
    EXPECT_EQ(list.text, "Alege profilul: | Activ;Mono;Mic;Albastru;Gol;Ciudat");

    // Cancelled: nothing applied, nothing shown.
    const size_t shown = dialogs->shown.size();
    // No answer is queued, which counts as cancelling. The count grows by one for the list itself,
    // with no confirmation after it.
    app->profiles()._profil_incarca_dialog();
    EXPECT_EQ(dialogs->shown.size(), shown + 1);
}

TEST_F(ProfileCommands, ChoosingTheDefaultWritesItWithoutApplying)
{
    // "A" becomes the default by being saved first, so the change to "B" below is the work of the
    // command.
    save_as("A");
    save_as("B");
    dialogs->list_answers.push_back(QString("B"));
    app->profiles()._profil_seteaza_implicit();
    EXPECT_EQ(last_dialog().title, "Profil implicit");
    EXPECT_EQ(last_dialog().text, "„B” va fi încărcat la pornire.");
    // The confirmation is the last dialog, so the list that was offered is the one before it.
    const ShownDialog &list = dialogs->shown[dialogs->shown.size() - 2];
    EXPECT_EQ(list.text, "Profilul care pornește automat: | A;B");
    EXPECT_EQ(file().default_name, QString("B"));
    EXPECT_EQ(file().names(), QStringList({"A", "B"}));
}

TEST_F(ProfileCommands, DefaultOceanIsAppliedBeforeTheWindowIsShown)
{
    write_bytes(profiles_file(),
                R"({"profiles":{"A":{"tema":"Dark"},"Mare":{"direction":"st2wgs","tema":"Ocean"}},)"
                R"("default":"Mare"})");
    // This test builds its own App because the one in the fixture started before the file was
    // written. The window is declared first and so is destroyed last, after the App that uses it.
    QWidget window;
    auto scripted = std::make_unique<ScriptedDialogs>();
    // The App takes ownership of the dialogs; this plain pointer keeps them reachable for the
    // check below and is valid only while `started` lives.
    ScriptedDialogs *shown = scripted.get();
    App started(&window, Components{}, std::move(scripted), profiles_file());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(started.session().theme_name(), "Ocean");
    EXPECT_EQ(started.session().direction(), Direction::st2wgs);
    EXPECT_EQ(started.session().rows().size(), 2u);
    EXPECT_EQ(started.point_table().table->hdr_labels[2]->text(), "Est / Y (Stereo70)");
    EXPECT_EQ(started.main_window().status_lbl->text(), "Direcție: Stereo70 → WGS84");
    EXPECT_TRUE(shown->shown.empty());
    window.resize(1040, 860);
    window.show();
    settle();
    // Reads a painted pixel near the top edge, so the theme must have reached the widgets and not
    // only the session.
    EXPECT_EQ(window.grab().toImage().pixelColor(300, 4), QColor("#0e1b26"));
}

TEST_F(ProfileCommands, StartUpIgnoresAMissingDefaultAndBadFiles)
{
    // In turn: a default that names no profile, a null default, a default whose profile is a
    // number, a list in place of the profiles object, and a byte that is not valid UTF-8. Each
    // must start like a program without profiles, in Dark.
    const QByteArray files[] = {
        R"({"profiles":{"A":{"tema":"Ocean"}},"default":"B"})",
        R"({"profiles":{"A":{"tema":"Ocean"}},"default":null})",
        R"({"profiles":{"A":5},"default":"A"})",
        R"({"profiles":[],"default":"A"})",
        "{\"profiles\":{\"A\":{\"tema\":\"Ocean\xff\"}},\"default\":\"A\"}",
    };
    for (const QByteArray &bytes : files) {
        write_bytes(profiles_file(), bytes);
        // Builds the App again, because the default profile is applied only at start-up.
        make(Components{});
        EXPECT_EQ(app->session().theme_name(), "Dark") << bytes.toStdString();
        EXPECT_EQ(app->session().rows().size(), 2u);
        EXPECT_TRUE(dialogs->shown.empty());
    }
}

// A file that exists but cannot be read is never replaced: saving refuses
// with the error box, and the file keeps every byte.
TEST_F(ProfileCommands, UnreadableFilesAreNeverOverwritten)
{
    // The brackets balance, so the only thing wrong with this file is its nesting, 100,000 levels
    // deep. It must be refused in the ordinary way and not exhaust the stack.
    QByteArray deep = "{\"profiles\":{\"A\":" + QByteArray(100000, '[') + QByteArray(100000, ']') +
                      "},\"default\":\"A\"}";
    // Besides the deep nesting: a name with an invalid UTF-8 byte, a list in place of the profiles
    // object, and a text whose last brace is missing.
    const QByteArray files[] = {
        "{\"profiles\":{\"Ana\xff\":{}},\"default\":\"Ana\"}",
        deep,
        R"({"profiles":["A"],"default":"A"})",
        R"({"profiles":{"A":{}})",
    };
    for (const QByteArray &bytes : files) {
        write_bytes(profiles_file(), bytes);
        dialogs->shown.clear();
        save_as("Nou");
        // The prompt and the error box; the name is asked for before the file turns out to be
        // unreadable.
        ASSERT_EQ(dialogs->shown.size(), 2u);
        EXPECT_EQ(last_dialog().kind, "error");
        EXPECT_EQ(last_dialog().title, "Eroare");
        EXPECT_TRUE(last_dialog().text.startsWith("Nu am putut salva profilele:\n"));
        EXPECT_TRUE(last_dialog().text.contains(profiles_file()));
        EXPECT_EQ(read_bytes(profiles_file()), bytes);

        // Choosing a default treats the unreadable file as one without profiles, and must leave
        // its bytes alone too.
        app->profiles()._profil_seteaza_implicit();
        EXPECT_EQ(last_dialog().text, NO_PROFILES);
        EXPECT_EQ(read_bytes(profiles_file()), bytes);
    }

    // 200 MB: refused at once by its size.
    {
        // resize() gives the file its length without writing any data. The braces close it before
        // the command opens it.
        QFile big(profiles_file());
        ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(big.resize(200LL * 1024 * 1024));
    }
    dialogs->shown.clear();
    save_as("Nou");
    EXPECT_EQ(last_dialog().kind, "error");
    // Only the size is compared, which avoids reading 200 MB back into memory.
    EXPECT_EQ(QFileInfo(profiles_file()).size(), 200LL * 1024 * 1024);
}

TEST_F(ProfileCommands, AWriteThatFailsShowsOnlyTheErrorBox)
{
    QDir().mkpath(profiles_file()); // a directory in the file's place
    save_as("A");
    EXPECT_EQ(kinds_and_titles(),
              std::vector<QString>({"ask_text: Salvează profil", "error: Eroare"}));
    EXPECT_EQ(last_dialog().text,
              QStringLiteral("Nu am putut salva profilele:\nNu pot crea fișierul „%1”: este un "
                             "folder, nu un fișier")
                  .arg(profiles_file()));
    EXPECT_TRUE(QFileInfo(profiles_file()).isDir());
    // Clears the path, so that the second half can save a real file there.
    QDir(profiles_file()).removeRecursively();

    // The superuser can write to a read-only folder, so the write below would succeed. The checks
    // above have already run by then.
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    save_as("A");
    // The folder loses its write permission but the file stays readable, so the list is still
    // offered and only the write fails.
    QFile::setPermissions(profiles_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    dialogs->shown.clear();
    dialogs->list_answers.push_back(QString("A"));
    app->profiles()._profil_seteaza_implicit();
    // Restored before the checks, so that the temporary folder can be removed whatever their
    // outcome.
    QFile::setPermissions(profiles_dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(kinds_and_titles(),
              std::vector<QString>({"choose: Profil implicit", "error: Eroare"}));
}

// A name that starts with U+FEFF (a pasted name, or a file from another
// program) is offered, loaded, applied at start-up and written back as it is.
TEST_F(ProfileCommands, ANameStartingWithAMarkWorksEverywhere)
{
    // The mark is written as its three UTF-8 bytes. The literal is split before the A because a
    // hex escape takes in every hex digit that follows, and A is one.
    const QByteArray bytes = "{\"profiles\":{\"\xef\xbb\xbf"
                             "A\":{\"tema\":\"Light\"}},"
                             "\"default\":\"\xef\xbb\xbf"
                             "A\"}";
    // The same name as a QString, where the mark is a single UTF-16 unit.
    const QString name = QString(QChar(0xfeff)) + "A";
    write_bytes(profiles_file(), bytes);
    make(Components{});
    EXPECT_EQ(app->session().theme_name(), "Light") << "the default is applied at start-up";

    // Goes back to Dark, so that Light below can only come from loading the profile.
    app->themes()._rebuild_with_theme("Dark");
    dialogs->list_answers.push_back(name);
    app->profiles()._profil_incarca_dialog();
    EXPECT_EQ(app->session().theme_name(), "Light");
    EXPECT_EQ(last_dialog().text, QStringLiteral("Profilul „%1” a fost încărcat.").arg(name));

    dialogs->list_answers.push_back(name);
    app->profiles()._profil_seteaza_implicit();
    EXPECT_EQ(last_dialog().title, "Profil implicit");
    // Saving another profile writes the file once more, and the default must still carry its mark.
    // The raw bytes are checked because the mark is invisible in text.
    save_as("B");
    const QByteArray written = read_bytes(profiles_file());
    EXPECT_TRUE(written.contains("  \"default\": \"\xef\xbb\xbf"
                                 "A\""))
        << written.toStdString();
    EXPECT_EQ(file().names(), QStringList({name, "B"}));
    EXPECT_EQ(file().default_name, name);
}

TEST_F(ProfileCommands, MarksAroundATypedNameAreTrimmedLikeBlanks)
{
    const QChar mark(0xfeff);
    // Marks and blanks are trimmed in any mixture, so this becomes "Birou". A mark inside the
    // stored file's names, by contrast, is kept.
    save_as(QString(mark) + "Birou" + mark + " ");
    EXPECT_EQ(last_dialog().text, "Profilul „Birou” a fost salvat.");
    save_as(QString(" ") + mark);
    EXPECT_EQ(file().names(), QStringList({"Birou"}));
    EXPECT_EQ(file().default_name, QString("Birou"));
    // A prompt and a confirmation for the first name, then only a prompt for the second, which is
    // empty once trimmed.
    EXPECT_EQ(dialogs->shown.size(), 3u) << "a name of marks alone saves and shows nothing";
}

TEST_F(ProfileCommands, OtherTopLevelMembersSurviveEveryWrite)
{
    write_bytes(profiles_file(),
                R"({"unrelated":{"keep":[1,"doi"]},"profiles":{"A":{}},"default":"A","z":true})");
    // Two different commands write the file here, and both have to carry over the members they do
    // not know.
    save_as("B");
    dialogs->list_answers.push_back(QString("B"));
    app->profiles()._profil_seteaza_implicit();
    const ProfilesFile f = file();
    EXPECT_EQ(f.names(), QStringList({"A", "B"}));
    // other_members holds what is left of the top level without "profiles" and "default", nested
    // values included.
    EXPECT_EQ(f.default_name, QString("B"));
    EXPECT_EQ(f.other_members,
              nlohmann::ordered_json::parse(R"({"unrelated":{"keep":[1,"doi"]},"z":true})"));
}

TEST_F(ProfileCommands, ProfilesOfTheWrongKindStayInTheFile)
{
    write_bytes(profiles_file(), R"({"profiles":{"Vechi":[1,2],"A":{"tema":5}},"default":"A"})");
    save_as("B");
    const ProfilesFile f = file();
    // "Vechi" is a list, so names() leaves it out, yet it survives the save. "A" is an object and
    // stays listed, with its unusable theme value written back unchanged.
    EXPECT_EQ(f.profiles["Vechi"], nlohmann::ordered_json::parse("[1,2]"));
    EXPECT_EQ(f.profiles["A"], nlohmann::ordered_json::parse(R"({"tema":5})"));
    EXPECT_EQ(f.names(), QStringList({"A", "B"}));
    EXPECT_EQ(f.default_name, QString("A"));
}

// Applying a profile without a window: every choice goes through the
// session, and a theme change asks for exactly one rebuild.
class ApplyProfileAlone : public ThemeControllerAlone {
protected:
    // Declared before `profiles` because members are initialised in this order and the path below
    // is taken from `dir`.
    QTemporaryDir dir;
    ProfilesController profiles{ctx, themes, dir.filePath("velamira_profiles.json")};
};

TEST_F(ApplyProfileAlone, ChoicesGoThroughTheSessionAndAThemeRebuildsOnce)
{
    // The cases build on each other: the second finds Ocean already set by the first, and the
    // third keeps it because Blue is unknown, so neither asks for a rebuild.
    struct Case {
        Profile profile;
        size_t rebuilds;
        const char *theme;
    } cases[] = {
        {{Direction::st2wgs, false, "Ocean"}, 1, "Ocean"},
        {{Direction::wgs2st, true, "Ocean"}, 0, "Ocean"}, // already in use
        {{Direction::st2wgs, true, "Blue"}, 0, "Ocean"},  // not one of the six
        {{Direction::wgs2st, false, "Dark"}, 1, "Dark"},
    };
    std::vector<Direction> directions;
    std::vector<bool> choices;
    QObject::connect(&session, &Session::direction_changed,
                     [&](Direction d) { directions.push_back(d); });
    QObject::connect(&session, &Session::use_transdat_changed,
                     [&](bool on) { choices.push_back(on); });
    session.set_theme_name("Dark");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.profile.tema.toStdString());
        // The records are emptied for each case, so the counts below belong to a single call of
        // _aplica_vars().
        rebuilds.clear();
        directions.clear();
        choices.clear();
        profiles._aplica_vars(c.profile);
        EXPECT_EQ(rebuilds.size(), c.rebuilds);
        EXPECT_EQ(session.theme_name(), QLatin1String(c.theme));
        // Exactly one signal is expected for each choice, even when the value does not change: the
        // third case sets the choice to true when it is true already.
        EXPECT_EQ(directions, std::vector<Direction>({c.profile.direction}));
        EXPECT_EQ(choices, std::vector<bool>({c.profile.use_transdat}));
        // Collecting must give back what was applied, except for an unknown theme: after "Blue" it
        // reports Ocean, the theme really in use.
        const Profile collected = profiles._colecteaza_vars();
        EXPECT_EQ(collected.direction, c.profile.direction);
        EXPECT_EQ(collected.use_transdat, c.profile.use_transdat);
        EXPECT_EQ(collected.tema, QLatin1String(c.theme));
    }
}
