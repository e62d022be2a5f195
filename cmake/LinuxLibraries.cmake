# The third-party libraries of the Linux build, all from Debian's packages. Folders link the ones
# both systems have through the same names: CURL::libcurl, ZLIB::ZLIB, GTest::gtest,
# Deps::JsonCpp, Deps::Archive, Deps::Cairo and Deps::Stb.
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto SSL)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET GLOBAL libsystemd)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET GLOBAL cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET GLOBAL pangocairo)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET GLOBAL jsoncpp)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET GLOBAL libarchive)
add_library(Deps::JsonCpp ALIAS PkgConfig::JSONCPP)
add_library(Deps::Archive ALIAS PkgConfig::LIBARCHIVE)
add_library(Deps::Cairo ALIAS PkgConfig::CAIRO)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET GLOBAL stb)
add_library(Deps::Stb ALIAS PkgConfig::STB)
