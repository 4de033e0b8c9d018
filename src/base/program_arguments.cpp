/*
 * Collects the arguments from the source that keeps their letters on each platform, skipping the
 * program's name.
 */
#include "base/program_arguments.h"

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace velamira {

QStringList program_arguments(int argc, char **argv, QString (*decode)(const char *))
{
    QStringList args;
#if defined(_WIN32)
    (void)argc;
    (void)argv;
    (void)decode;
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            args << QString::fromWCharArray(wide[i]);
        // The strings share one block with the array, so a single call frees them, after they are
        // copied.
        LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        args << decode(argv[i]);
#endif
    return args;
}

} // namespace velamira
