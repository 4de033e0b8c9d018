#pragma once
// The arguments a program was started with, every letter kept.
#include <QString>
#include <QStringList>

namespace velamira {

// The arguments after the program's own name. On Windows they come from the
// wide command line, as `argv` there holds the ANSI code page, which loses
// letters such as "ș" in file names; elsewhere each `argv` entry is decoded
// with `decode`.
QStringList program_arguments(int argc, char **argv, QString (*decode)(const char *));

} // namespace velamira
