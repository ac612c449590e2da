# Linux: every library from Debian's packages.
find_package(PkgConfig REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
# Debian's httplib is a compiled library: its pkg-config flags fix the class layout.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(GTest REQUIRED)
add_library(server_deps INTERFACE)
target_link_libraries(server_deps INTERFACE Threads::Threads CURL::libcurl nlohmann_json::nlohmann_json
  PkgConfig::HTTPLIB PkgConfig::LIBSECRET PkgConfig::SODIUM)
add_library(stand_deps INTERFACE)
target_link_libraries(stand_deps INTERFACE Threads::Threads nlohmann_json::nlohmann_json PkgConfig::OPENSSL
  PkgConfig::HTTPLIB)
set(OTHER_SYSTEMS windows)
set(TEST_DEPS PkgConfig::UTF8PROC)  # the Unicode table is checked against it
# The Unicode facts, taken from utf8proc here and compiled into both builds.
add_executable(unicode_table tools/unicode_table.cpp)
target_link_libraries(unicode_table PRIVATE PkgConfig::UTF8PROC)
set(UNICODE_TABLE ${CMAKE_BINARY_DIR}/unicode_table.cpp)
add_custom_command(OUTPUT ${UNICODE_TABLE} COMMAND unicode_table > ${UNICODE_TABLE} DEPENDS unicode_table
  COMMENT "Writing the Unicode table")
