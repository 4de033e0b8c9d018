// The settings profiles file: its exact form, reading stored values of every
// kind, hostile files and where the file lives (no widgets).
#include "app/core/profiles.h"
#include "base/resources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace velamira;
using nlohmann::ordered_json;

namespace {

// Returns void because the ASSERT macros need it. A failed assertion leaves only this helper: the
// calling test is marked as failed but goes on.
void write_file(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives an empty array, the same as an empty file, so compare the
// result with bytes known not to be empty.
QByteArray read_file(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Permission checks mean nothing to the superuser.
bool permissions_apply()
{
    return geteuid() != 0;
}

} // namespace

TEST(ProfilesFormat, ExactBytesWithOrderAndDiacritics)
{
    // Putting a name that already exists changes its value and keeps its position, which is why
    // "Șantier Iași" is still first in the expected text although it was written last. The plain
    // Profile{} shows the defaults: wgs2st, true, "Dark".
    ProfilesFile file;
    file.put("Șantier Iași", Profile{Direction::st2wgs, false, "Ocean"});
    file.put("Birou", Profile{});
    file.put("Șantier Iași", Profile{Direction::wgs2st, true, "Mono"}); // replaced in its place
    const QByteArray expected = "{\n"
                                "  \"profiles\": {\n"
                                "    \"Șantier Iași\": {\n"
                                "      \"direction\": \"wgs2st\",\n"
                                "      \"use_transdat\": true,\n"
                                "      \"tema\": \"Mono\"\n"
                                "    },\n"
                                "    \"Birou\": {\n"
                                "      \"direction\": \"wgs2st\",\n"
                                "      \"use_transdat\": true,\n"
                                "      \"tema\": \"Dark\"\n"
                                "    }\n"
                                "  },\n"
                                "  \"default\": \"Șantier Iași\"\n"
                                "}";
    EXPECT_EQ(format_profiles(file.profiles, "Șantier Iași", "\n"), expected);
    QByteArray crlf = expected;
    crlf.replace("\n", "\r\n");
    // The line ending is a parameter; nothing but the breaks may differ between the two forms.
    EXPECT_EQ(format_profiles(file.profiles, "Șantier Iași", "\r\n"), crlf);

    const ProfilesFile back = parse_profiles(expected);
    EXPECT_EQ(back.state, ProfilesState::ok);
    EXPECT_EQ(back.names(), QStringList({"Șantier Iași", "Birou"}));
    EXPECT_EQ(back.default_name, QString("Șantier Iași"));
    EXPECT_EQ(back.profile("Birou")->tema, "Dark");
}

TEST(ProfilesFormat, StoredValuesOfEveryKind)
{
    // A member that is absent or of the wrong kind falls back to its own default and leaves the
    // others alone: in {"direction":"north","use_transdat":false} the direction becomes wgs2st
    // while false is kept. Kinds are not converted, so 0 and "false" both read as true, the
    // default. A value that is not an object gives no profile at all.
    struct Case {
        const char *json;
        bool is_profile;
        const char *direction;
        bool use_transdat;
        const char *tema;
    } cases[] = {
        {R"({})", true, "wgs2st", true, "Dark"},
        {R"({"direction":"st2wgs","use_transdat":false,"tema":"Sunset"})", true, "st2wgs", false,
         "Sunset"},
        {R"({"tema":"light"})", true, "wgs2st", true, "Light"},
        {R"({"tema":"dark"})", true, "wgs2st", true, "Dark"},
        {R"({"tema":"Blue"})", true, "wgs2st", true, "Blue"}, // kept; the caller ignores it
        {R"({"tema":5})", true, "wgs2st", true, "Dark"},
        {R"({"tema":null})", true, "wgs2st", true, "Dark"},
        {R"({"direction":"north","use_transdat":false})", true, "wgs2st", false, "Dark"},
        {R"({"direction":"ST2WGS"})", true, "wgs2st", true, "Dark"},
        {R"({"direction":1})", true, "wgs2st", true, "Dark"},
        {R"({"use_transdat":"false"})", true, "wgs2st", true, "Dark"},
        {R"({"use_transdat":0})", true, "wgs2st", true, "Dark"},
        {R"({"use_transdat":null,"direction":"st2wgs"})", true, "st2wgs", true, "Dark"},
        {R"(5)", false, "", false, ""},
        {R"("Dark")", false, "", false, ""},
        {R"([])", false, "", false, ""},
        {R"(null)", false, "", false, ""},
    };
    for (const auto &c : cases) {
        const auto p = profile_from_json(ordered_json::parse(c.json));
        // Fatal, so that a wrong answer about the profile's existence cannot lead to reading
        // through an empty optional below.
        ASSERT_EQ(p.has_value(), c.is_profile) << c.json;
        if (!p)
            continue;
        // The enum is turned into the word used in the file, so a failure prints a readable
        // direction.
        EXPECT_EQ(p->direction == Direction::wgs2st ? "wgs2st" : "st2wgs", std::string(c.direction))
            << c.json;
        EXPECT_EQ(p->use_transdat, c.use_transdat) << c.json;
        EXPECT_EQ(p->tema, QLatin1String(c.tema)) << c.json;
    }
}

TEST(ProfilesRead, DocumentsOfEveryShape)
{
    // Three results are told apart here: a file that reads well, one that reads well but offers no
    // names, and one that is unreadable. A missing "profiles" is acceptable, but one that is an
    // array or a string makes the whole file unreadable. A default need not match an offered
    // profile: {"default":"A"} alone still yields "A". A byte order mark before the first brace is
    // accepted, while bytes that are not valid UTF-8 are refused.
    struct Case {
        QByteArray bytes;
        ProfilesState state;
        QStringList names;
        std::optional<QString> default_name;
    } cases[] = {
        {R"({"profiles":{"A":{},"B":{}},"default":"B"})", ProfilesState::ok, {"A", "B"}, "B"},
        {R"({"default":"A"})", ProfilesState::ok, {}, "A"},
        {R"({"profiles":{"A":{}},"default":null})", ProfilesState::ok, {"A"}, std::nullopt},
        {R"({"profiles":{"A":{}},"default":""})", ProfilesState::ok, {"A"}, std::nullopt},
        {R"({"profiles":{"A":{}},"default":7})", ProfilesState::ok, {"A"}, std::nullopt},
        // A profile that is not an object is not offered, but stays in the file.
        {R"({"profiles":{"A":5,"B":{}},"default":"A"})", ProfilesState::ok, {"B"}, "A"},
        {R"({})", ProfilesState::ok, {}, std::nullopt},
        {R"({"profiles":[{"direction":"st2wgs"}]})", ProfilesState::unreadable, {}, std::nullopt},
        {R"({"profiles":"A"})", ProfilesState::unreadable, {}, std::nullopt},
        {R"([1,2])", ProfilesState::unreadable, {}, std::nullopt},
        {R"("profiles")", ProfilesState::unreadable, {}, std::nullopt},
        {R"({"profiles":{"A":{}},)", ProfilesState::unreadable, {}, std::nullopt},
        {"", ProfilesState::unreadable, {}, std::nullopt},
        {"{\"profiles\":{\"\xff\xfe\":{}}}", ProfilesState::unreadable, {}, std::nullopt},
        {"{\"profiles\":{\"A\":{\"tema\":\"\xc3\x28\"}}}",
         ProfilesState::unreadable,
         {},
         std::nullopt},
        {"\xef\xbb\xbf{\"profiles\":{\"A\":{}}}", ProfilesState::ok, {"A"}, std::nullopt},
    };
    for (const auto &c : cases) {
        const ProfilesFile f = parse_profiles(c.bytes);
        EXPECT_EQ(f.state, c.state) << c.bytes.toStdString();
        EXPECT_EQ(f.names(), c.names) << c.bytes.toStdString();
        EXPECT_EQ(f.default_name, c.default_name) << c.bytes.toStdString();
        // An unreadable file must come with an explanation, since the user is shown one.
        if (f.state == ProfilesState::unreadable) {
            EXPECT_FALSE(f.reason.isEmpty()) << c.bytes.toStdString();
        }
    }
    // The reason is shown in the refusal to overwrite the file: in Romanian.
    for (const QByteArray &bytes : {QByteArray("{\"profiles\":{\"A\":{}},"), QByteArray(""),
                                    QByteArray("{\"profiles\":{\"A\xff\":{}}}")}) {
        // The expected beginning is exactly 29 UTF-16 units long, with "ț" counting as one.
        // Whatever detail follows it is not compared. Changing the message means changing this
        // length too.
        EXPECT_EQ(parse_profiles(bytes).reason.left(29), "conținutul nu este JSON valid")
            << bytes.toStdString();
    }
}

TEST(ProfilesRead, ValuesOfTheWrongKindSurviveARewrite)
{
    // "Ciudat" holds an array, which is no profile, and "A" has a direction of the wrong kind and
    // a member the program does not know. Both must come through a rewrite as they were, so saving
    // one new profile does not cost the user anything else in the file.
    ProfilesFile f = parse_profiles(
        R"({"profiles":{"Ciudat":[1,{"x":null}],"A":{"direction":9,"extra":"da"}},"default":"A"})");
    ASSERT_EQ(f.state, ProfilesState::ok);
    f.put("Nou", Profile{Direction::st2wgs, true, "Forest"});
    // Formatted and parsed again, so that the comparison covers what would reach the disk and not
    // just the object in memory.
    const ProfilesFile back = parse_profiles(format_profiles(f.profiles, "A", "\n"));
    EXPECT_EQ(back.profiles["Ciudat"], ordered_json::parse(R"([1,{"x":null}])"));
    EXPECT_EQ(back.profiles["A"], ordered_json::parse(R"({"direction":9,"extra":"da"})"));
    // The array stays in the file yet is absent from the names, as it was before the rewrite.
    EXPECT_EQ(back.names(), QStringList({"A", "Nou"}));
}

// Names are compared exactly, so every name must come back from the file
// byte for byte, a leading U+FEFF included (Qt's UTF-8 conversion drops it).
TEST(ProfilesNames, NamesAndTheDefaultKeepEveryByte)
{
    // The expected strings are built from QChar values where a conversion from UTF-8 could lose
    // the very character under test. The literals are split after \xBF because a hex escape takes
    // in every hex digit that follows, and "A" is one.
    struct Case {
        const char *what;
        QByteArray name; // as UTF-8 in the file
        QString expected;
    } cases[] = {
        {"a leading U+FEFF",
         "\xEF\xBB\xBF"
         "A",
         QString(QChar(0xfeff)) + "A"},
        {"two leading U+FEFF",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "A",
         QString(QChar(0xfeff)) + QChar(0xfeff) + "A"},
        {"a trailing U+FEFF", "A\xEF\xBB\xBF", "A" + QString(QChar(0xfeff))},
        {"U+FEFF alone", "\xEF\xBB\xBF", QString(QChar(0xfeff))},
        {"noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF", QString(QChar(0xfffe)) + QChar(0xffff)},
        {"beyond the BMP", "\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"diacritics", "Șantier Iași", "Șantier Iași"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The document is put together from raw bytes, not through a JSON writer, so the name
        // reaches the parser exactly as listed. The same bytes serve as key and as default, which
        // must then match each other.
        const QByteArray bytes = "{\"profiles\":{\"" + c.name +
                                 "\":{\"tema\":\"Light\"}},"
                                 "\"default\":\"" +
                                 c.name + "\"}";
        const ProfilesFile f = parse_profiles(bytes);
        ASSERT_EQ(f.state, ProfilesState::ok);
        ASSERT_EQ(f.names(), QStringList({c.expected}));
        EXPECT_TRUE(f.has(c.expected));
        // Fatal, because the next line reads through the result.
        ASSERT_TRUE(f.profile(c.expected));
        EXPECT_EQ(f.profile(c.expected)->tema, "Light");
        EXPECT_EQ(f.default_name, c.expected);

        // Rewritten, both keep their bytes.
        const QByteArray written = format_profiles(f.profiles, *f.default_name, "\n");
        // Searches for the name with its indentation and quotes, so a byte lost or added at either
        // end of the name is noticed.
        EXPECT_TRUE(written.contains("    \"" + c.name + "\": {\n")) << written.toStdString();
        EXPECT_TRUE(written.endsWith("  \"default\": \"" + c.name + "\"\n}"))
            << written.toStdString();
        // Works on a copy and puts the same name again. Had the stored key and the QString
        // differed by a hidden mark, the list would now hold two names that look alike.
        ProfilesFile again = f;
        again.put(c.expected, Profile{Direction::st2wgs, false, "Mono"});
        EXPECT_EQ(again.names(), QStringList({c.expected})) << "replaced, not added";
    }
    // A name escaped in the file reads as the same name.
    const ProfilesFile escaped =
        parse_profiles(R"({"profiles":{"\ufeffA":{}},"default":"\ufeffA"})");
    EXPECT_TRUE(escaped.has(*escaped.default_name));
}

TEST(ProfilesNames, ATypedNameLosesBlanksAndMarksAtItsEnds)
{
    // Unlike names read from the file, typed ones are cleaned. Blanks and U+FEFF are removed from
    // both ends in whatever order they are mixed: a blank, a mark, "Birou", a mark and a tab leave
    // "Birou". The no-break space and the ideographic space count as blanks. A name made of
    // nothing else becomes empty.
    const QChar mark(0xfeff);
    struct Case {
        QString typed, name;
    } cases[] = {
        {"  Birou ", "Birou"},
        {mark + QString("Birou"), "Birou"},
        {QString(" ") + mark + "Birou" + mark + "\t", "Birou"},
        {QString("\u00a0Șantier Iași\u3000"), "Șantier Iași"},
        {QString("A") + mark + "B", QString("A") + mark + "B"}, // inside, it stays
        {QString(mark) + " " + mark, ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(profile_name_from_answer(c.typed), c.name) << c.typed.toStdString();
}

TEST(ProfilesFormat, UnknownTopLevelMembersAreKeptInTheirOrder)
{
    // The unknown members are placed before, between and after the known ones, so the test sees
    // what happens to their order when the known ones are taken out.
    const ProfilesFile f = parse_profiles(
        R"({"unrelated":{"x":[1,2.5,null]},"profiles":{"A":{}},"zeta":"z","default":"A","alfa":true})");
    ASSERT_EQ(f.state, ProfilesState::ok);
    // Comparing ordered_json values also compares the order of the members, so "unrelated",
    // "zeta", "alfa" must stay in that sequence and not be sorted.
    EXPECT_EQ(f.other_members,
              ordered_json::parse(R"({"unrelated":{"x":[1,2.5,null]},"zeta":"z","alfa":true})"));
    // On writing, "profiles" and "default" come first and the unknown members follow, even though
    // "unrelated" led the file that was read. An empty profile stays {} and is not filled in with
    // defaults.
    const QByteArray expected = "{\n"
                                "  \"profiles\": {\n"
                                "    \"A\": {}\n"
                                "  },\n"
                                "  \"default\": \"A\",\n"
                                "  \"unrelated\": {\n"
                                "    \"x\": [\n"
                                "      1,\n"
                                "      2.5,\n"
                                "      null\n"
                                "    ]\n"
                                "  },\n"
                                "  \"zeta\": \"z\",\n"
                                "  \"alfa\": true\n"
                                "}";
    // The members have to be handed over by the caller; format_profiles gets the profiles and the
    // default separately and cannot find the rest by itself.
    EXPECT_EQ(format_profiles(f.profiles, "A", "\n", f.other_members).toStdString(),
              expected.toStdString());

    QTemporaryDir dir;
    const QString path = dir.filePath(PROFILES_FILE_NAME);
    QString error;
    // The same round trip through the disk, to show that write_profiles passes the extra members
    // on.
    ASSERT_TRUE(write_profiles(path, f.profiles, "A", &error, f.other_members));
    EXPECT_EQ(read_profiles(path).other_members, f.other_members);
}

TEST(ProfilesRead, DeepNestingIsRefusedWithoutRecursion)
{
    // The brackets already sit inside two objects, so the real nesting is depth + 2. The first
    // value lies just past the limit; the second is deep enough to exhaust the stack of a parser
    // that calls itself for each level. The brackets are balanced, so depth and not broken syntax
    // is the reason for refusal.
    for (int depth : {MAX_PROFILES_DEPTH + 1, 100000}) {
        QByteArray bytes = "{\"profiles\":{\"A\":";
        bytes += QByteArray(depth, '[') + QByteArray(depth, ']') + "}}";
        const ProfilesFile f = parse_profiles(bytes);
        EXPECT_EQ(f.state, ProfilesState::unreadable) << depth;
    }
    // Nesting the program itself writes is far from the limit.
    EXPECT_EQ(parse_profiles(R"({"profiles":{"A":{"tema":"Dark"}}})").state, ProfilesState::ok);
}

TEST(ProfilesRead, HostileFilesOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PROFILES_FILE_NAME);

    // A file that does not exist is told apart from one that cannot be read: on a first start
    // there is nothing to lose by writing.
    EXPECT_EQ(read_profiles(path).state, ProfilesState::missing);

    QDir().mkpath(path); // a directory in the file's place counts as no file
    EXPECT_EQ(read_profiles(path).state, ProfilesState::missing);
    // The directory has to go before a file of the same name can be created.
    QDir(path).removeRecursively();

    // 200 MB (sparse): refused by its size, without reading it.
    {
        // Extending the file by resize gives it a length without writing its contents. The inner
        // scope closes it before it is read.
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(200LL * 1024 * 1024));
    }
    QElapsedTimer timer;
    timer.start();
    const ProfilesFile f = read_profiles(path);
    EXPECT_EQ(f.state, ProfilesState::unreadable);
    // A generous bound in milliseconds: it leaves room for a slow machine, yet would show up a
    // reader that took in and parsed the whole file.
    EXPECT_LT(timer.elapsed(), 2000);
    QFile::remove(path);

    // The byte 0xFF cannot occur in UTF-8, so the file is refused although its JSON structure is
    // complete.
    write_file(path, "{\"profiles\":{\"Ana\xff\":{}},\"default\":\"A\"}");
    EXPECT_EQ(read_profiles(path).state, ProfilesState::unreadable);

    if (permissions_apply()) {
        write_file(path, R"({"profiles":{"A":{}}})");
        // Leaves the owner the right to write but not to read: the file exists and cannot be
        // opened, which must give unreadable and not missing.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        EXPECT_EQ(read_profiles(path).state, ProfilesState::unreadable);
    }
}

TEST(ProfilesWrite, ReplacesTheFileOrFailsLeavingItWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PROFILES_FILE_NAME);
    ProfilesFile file;
    file.put("A", Profile{});
    QString error;
    ASSERT_TRUE(write_profiles(path, file.profiles, "A", &error)) << error.toStdString();
    // Kept as the reference for the failures below; after each refused write to this path the file
    // must still hold these bytes.
    const QByteArray first = read_file(path);
    EXPECT_EQ(first, format_profiles(file.profiles, "A", "\n"));
    // A single entry in the folder shows that no temporary file is left behind after a successful
    // write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({PROFILES_FILE_NAME}));

    // A missing per-user folder is created.
    const QString nested = dir.filePath("config/VelaMira/" + QString(PROFILES_FILE_NAME));
    EXPECT_TRUE(write_profiles(nested, file.profiles, "A", &error)) << error.toStdString();

    // A directory in the file's place, or a file in a folder's place: false
    // with a reason, nothing destroyed.
    const QString blocked = dir.filePath("blocked/" + QString(PROFILES_FILE_NAME));
    // mkpath makes a directory under the very name of the profiles file. The "keep" file inside
    // shows afterwards whether the directory was removed or emptied to make room.
    QDir().mkpath(blocked);
    QFile(blocked + "/keep").open(QIODevice::WriteOnly);
    // Cleared so that the check for a reason below cannot be satisfied by a text left from an
    // earlier call.
    error.clear();
    EXPECT_FALSE(write_profiles(blocked, file.profiles, "A", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFile::exists(blocked + "/keep"));

    error.clear();
    // Here path is an ordinary file used as if it were a folder, so the parent folder can neither
    // be found nor created.
    EXPECT_FALSE(write_profiles(path + "/" + PROFILES_FILE_NAME, file.profiles, "A", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read_file(path), first);

    if (permissions_apply()) {
        // Without write permission on the folder no entry can be created or replaced in it, though
        // the existing file keeps its own permissions. The write must then fail instead of falling
        // back to changing the file in place, where an interruption could leave half of it.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        file.put("B", Profile{});
        EXPECT_FALSE(write_profiles(path, file.profiles, "A", &error));
        EXPECT_EQ(read_file(path), first);
        // Write permission is given back so that QTemporaryDir can delete the folder at the end.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    }
}

TEST(ProfilesPath, BesideTheProgramOrPerUser)
{
    QTemporaryDir dir;
    const QString exe = dir.filePath("bin"), config = dir.filePath("config");
    QDir().mkpath(exe);
    const QString beside = exe + "/" + PROFILES_FILE_NAME;
    const QString per_user = config + "/" + PROFILES_FILE_NAME;

    // Which files exist before the choice, for a portable and an installed copy.
    struct Case {
        const char *what;
        bool file_beside, file_per_user, installed;
        QString expected;
    };
    // An existing file decides first, and one beside the program goes before the per-user one.
    // Only when neither exists does the kind of copy matter: a portable one starts its file beside
    // the program, an installed one in the user's folder.
    const Case cases[] = {
        {"portable, nothing yet, folder writable", false, false, false, beside},
        {"installed, nothing yet, folder writable (root)", false, false, true, per_user},
        {"portable, per-user file made earlier", false, true, false, per_user},
        {"installed, per-user file made earlier", false, true, true, per_user},
        {"portable, file beside the program wins", true, true, false, beside},
        {"installed, a file placed beside the program wins", true, false, true, beside},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The folder must exist before write_file can put a file in it. It is made in every case,
        // so its presence alone cannot explain a different choice.
        QDir().mkpath(config);
        if (c.file_beside)
            write_file(beside, "{}");
        if (c.file_per_user)
            write_file(per_user, "{}");
        EXPECT_EQ(choose_profiles_path(exe, config, c.installed), c.expected);
        // Both files are removed after each case, since one left over would decide the next.
        // Removing a file that was not made is harmless.
        QFile::remove(beside);
        QFile::remove(per_user);
    }

    if (permissions_apply()) {
        // With no file yet and a folder that cannot be written, even a portable copy has to use
        // the per-user path. Permissions are restored below for the cleanup.
        QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(choose_profiles_path(exe, config, false), per_user);
        QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    }
}

// The installation layout decides: an executable whose bin folder has the
// packaged resources beside it (../share/velamira) is an installed copy.
TEST(ProfilesPath, InstalledCopyIsKnownByItsPackagedResources)
{
    QTemporaryDir dir;
    // The paths imitate a real installation inside the temporary folder, so the answer does not
    // depend on what is installed on the machine running the test.
    const QString bin = dir.filePath("usr/bin"), config = dir.filePath("home/.config/VelaMira");
    QDir().mkpath(bin);
    EXPECT_EQ(bundle_dir_of(bin), dir.filePath("usr/share/velamira"));
    // The resource folder's path is worked out from bin alone; it does not exist yet, so this is
    // still a portable copy and the file goes beside the program.
    EXPECT_FALSE(is_installed_copy(bin));
    EXPECT_EQ(choose_profiles_path(bin, config, is_installed_copy(bin)),
              bin + "/" + PROFILES_FILE_NAME);

    // Creating this one folder is the only change, and it moves the chosen path from bin to
    // config.
    QDir().mkpath(dir.filePath("usr/share/velamira"));
    EXPECT_TRUE(is_installed_copy(bin));
    EXPECT_EQ(choose_profiles_path(bin, config, is_installed_copy(bin)),
              config + "/" + PROFILES_FILE_NAME);
    // A file named like the folder is no installation.
    QDir(dir.filePath("usr/share/velamira")).removeRecursively();
    // The folder is removed first because the file takes the same name. An empty file is enough:
    // what counts is that the path exists but is not a directory.
    write_file(dir.filePath("usr/share/velamira"), "");
    EXPECT_FALSE(is_installed_copy(bin));
}
