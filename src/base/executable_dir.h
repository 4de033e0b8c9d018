#pragma once
// Where the running program's executable lies.
#include <QString>

namespace velamira {

// The folder of the running executable; empty when the system cannot tell.
// Works without a QCoreApplication, which velamira-cli does not make.
QString executable_dir();

} // namespace velamira
