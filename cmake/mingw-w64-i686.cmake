# Cross-compiling the Windows programs with Debian's mingw-w64 (GCC with posix threads).
# Programs built with it run under wine64 for the tests (x86_64 only; 32-bit Wine does not run here).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LUMI_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMI_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMI_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${LUMI_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
