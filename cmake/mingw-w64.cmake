# Cross-building the Windows program on Debian with mingw-w64 (the POSIX-threads variant, for
# std::thread). The libraries Debian ships only as sources are found in the prefixes that
# scripts/bootstrap-windows builds; it records them in <cache>/prefixes.cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOVACLIP_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOVACLIP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVACLIP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVACLIP_MINGW_TRIPLE}-windres)

# Programs built here run under Wine: configuration checks that run a test program, and build
# steps that run one of our own tools.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

set(CMAKE_FIND_ROOT_PATH /usr/${TOVACLIP_MINGW_TRIPLE})
if(DEFINED ENV{TOVACLIP_WINDOWS_DEPS})
  set(TOVACLIP_WINDOWS_DEPS $ENV{TOVACLIP_WINDOWS_DEPS})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(TOVACLIP_WINDOWS_DEPS $ENV{XDG_CACHE_HOME}/tovaclip/windows-deps)
else()
  set(TOVACLIP_WINDOWS_DEPS $ENV{HOME}/.cache/tovaclip/windows-deps)
endif()
if(EXISTS ${TOVACLIP_WINDOWS_DEPS}/prefixes.cmake)
  include(${TOVACLIP_WINDOWS_DEPS}/prefixes.cmake)
endif()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
