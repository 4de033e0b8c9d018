// The profiles file: any bytes are read without a fault, and a file that reads
// as profiles, written anew and read back, gives the same profile names, the
// same default, the same stored values and the same other members. Every name
// offered must also be found again under that name.
#include "app/core/profiles.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <exception>

using namespace velamira;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool same_profile(const std::optional<Profile> &x, const std::optional<Profile> &y)
{
    if (x.has_value() != y.has_value())
        return false;
    return !x || (x->direction == y->direction && x->use_transdat == y->use_transdat &&
                  x->tema == y->tema);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ProfilesFile file = parse_profiles(bytes);
    if (file.state != ProfilesState::ok)
        return 0;

    const QStringList names = file.names();
    for (const QString &name : names) {
        check(file.has(name));
        check(file.profile(name).has_value());
    }

    QByteArray written;
    try {
        written = format_profiles(file.profiles, file.default_name.value_or(QString()), "\n",
                                  file.other_members);
    } catch (const std::exception &) {
        check(false); // whatever reads as profiles can be written back
    }
    const ProfilesFile back = parse_profiles(written);
    check(back.state == ProfilesState::ok);
    check(back.names() == names);
    check(back.default_name == file.default_name);
    for (const QString &name : names)
        check(same_profile(back.profile(name), file.profile(name)));
    check(back.profiles == file.profiles);
    check(back.other_members == file.other_members);
    // Written a second time, the file comes out the same.
    check(format_profiles(back.profiles, back.default_name.value_or(QString()), "\n",
                          back.other_members) == written);

    // A profile saved under every name replaces it in place.
    ProfilesFile changed = file;
    for (const QString &name : names)
        changed.put(name, Profile{Direction::st2wgs, false, QStringLiteral("Mono")});
    check(changed.names() == names);
    return 0;
}
