# The program's resources come from a resource script.
enable_language(RC)

# The third-party libraries of the Windows build: Debian's zlib for mingw-w64, and the static
# libraries scripts/bootstrap-windows builds from Debian's sources (found through the toolchain
# file's search roots). Folders link them through the same names as on Linux.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

# deps_static_library(<target> <header> <library file> [DEFINITIONS ...] [LINKS ...] [SUFFIX <folder>])
# SUFFIX: the headers' folder inside the prefix's include folder.
function(deps_static_library target header file)
  cmake_parse_arguments(ARG "" "SUFFIX" "DEFINITIONS;LINKS" ${ARGN})
  string(MAKE_C_IDENTIFIER "${target}" id)
  find_path(${id}_INCLUDE_DIR ${header} PATH_SUFFIXES ${ARG_SUFFIX} REQUIRED)
  find_library(${id}_LIBRARY NAMES ${file} REQUIRED)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${${id}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${${id}_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINITIONS}"
    INTERFACE_LINK_LIBRARIES "${ARG_LINKS}")
endfunction()

deps_static_library(CURL::libcurl curl/curl.h libcurl.a DEFINITIONS CURL_STATICLIB
  LINKS "ZLIB::ZLIB;ws2_32;crypt32;bcrypt;secur32;advapi32;wldap32;normaliz;iphlpapi")
deps_static_library(Deps::Lzma lzma.h liblzma.a DEFINITIONS LZMA_API_STATIC)
deps_static_library(Deps::Archive archive.h libarchive.a DEFINITIONS LIBARCHIVE_STATIC LINKS "Deps::Lzma;bcrypt")
deps_static_library(Deps::JsonCpp json/json.h libjsoncpp.a)
# Cairo draws into image surfaces and through the system's fonts; its objects call the fortified
# memory functions of libssp.
deps_static_library(Deps::Pixman pixman.h libpixman-1.a SUFFIX pixman-1)
deps_static_library(Deps::Cairo cairo.h libcairo.a SUFFIX cairo DEFINITIONS CAIRO_WIN32_STATIC_BUILD
  LINKS "Deps::Pixman;gdi32;msimg32;user32;ssp")
# The stb headers are plain C with no system of their own: copies of Debian's serve the Windows
# build (the host's include folder itself would bring its C library's headers along).
foreach(header stb_image.h stb_image_write.h)
  configure_file(/usr/include/stb/${header} ${CMAKE_BINARY_DIR}/deps/include/stb/${header} COPYONLY)
endforeach()
add_library(Deps::Stb INTERFACE IMPORTED GLOBAL)
set_target_properties(Deps::Stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/deps/include)

# Windows 7 and later; Windows' headers without their min and max macros, which would break std::min.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)

# The programs stand alone: no runtime libraries of the compiler beside them. A release program
# carries no symbols: it is downloaded by every user.
add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
