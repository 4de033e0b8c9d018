# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELAMIRA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELAMIRA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELAMIRA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VELAMIRA_MINGW}-windres)

# Libraries come from the MinGW sysroot and the prefixes given with
# -DCMAKE_FIND_ROOT_PATH; programs (moc, uic, rcc, sqlite3) from the build host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VELAMIRA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
