# Cross-compiling the Windows programs with Debian's mingw-w64 (GCC with posix threads).
# LUMI_MINGW_ARCH picks the target: x86_64 (the default) or i686. Programs built for x86_64 run
# under wine64 for the tests (32-bit Wine does not run here).
if(NOT LUMI_MINGW_ARCH)
  set(LUMI_MINGW_ARCH x86_64)
endif()
if(NOT LUMI_MINGW_ARCH MATCHES "^(x86_64|i686)$")
  message(FATAL_ERROR "LUMI_MINGW_ARCH is x86_64 or i686, not '${LUMI_MINGW_ARCH}'")
endif()
# The compiler checks run in projects of their own, which see only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMI_MINGW_ARCH)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LUMI_MINGW_ARCH})
set(LUMI_MINGW_TRIPLET ${LUMI_MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMI_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMI_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${LUMI_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# ctest runs the cross-built test programs through Wine.
if(LUMI_MINGW_ARCH STREQUAL x86_64 AND EXISTS /usr/lib/wine/wine64)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
endif()
