# Windows, cross-built (cmake/mingw.cmake): Debian has no MinGW build of curl,
# utf8proc, libsecret, libsodium, OpenSSL or GoogleTest, so the system's own
# services stand in (WinHTTP, DPAPI, access lists) and the rest is compiled
# from source here.
if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  # Unoptimised, MinGW's static libstdc++ fails to link (std::type_info::operator== twice).
  message(FATAL_ERROR "Build Windows with optimisation (Release)")
endif()
if(NOT EXISTS "${SARVEL_UNICODE_TABLE}")
  message(FATAL_ERROR "SARVEL_UNICODE_TABLE must name the unicode_table.cpp of a Linux build")
endif()
set(UNICODE_TABLE ${SARVEL_UNICODE_TABLE})
enable_language(RC)

# Nothing from /usr/include may reach the cross compiler, so nlohmann's headers
# come through a folder that holds them alone.
set(NLOHMANN_ONLY ${CMAKE_BINARY_DIR}/nlohmann-only)
file(MAKE_DIRECTORY ${NLOHMANN_ONLY})
file(CREATE_LINK /usr/include/nlohmann ${NLOHMANN_ONLY}/nlohmann SYMBOLIC)

add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)

# Debian's httplib.h is only the declaration half of its compiled library; the
# whole single-header source is kept under third_party and split here the same way.
include(${CMAKE_SOURCE_DIR}/cmake/split-httplib.cmake)
split_httplib(${CMAKE_SOURCE_DIR}/third_party/httplib/httplib.h ${CMAKE_BINARY_DIR}/httplib)
add_library(httplib STATIC ${CMAKE_BINARY_DIR}/httplib/httplib.cc)
target_compile_options(httplib PRIVATE -w)
target_include_directories(httplib SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/httplib ${NLOHMANN_ONLY})
target_link_libraries(httplib PUBLIC Threads::Threads ws2_32)

add_library(server_deps INTERFACE)
target_link_libraries(server_deps INTERFACE httplib winhttp crypt32 advapi32 shell32 bcrypt ole32 uuid)
# POSIX calls of the test helpers and the stand-in, put in ahead of their sources.
add_library(posix_calls INTERFACE)
target_compile_options(posix_calls INTERFACE -include ${CMAKE_SOURCE_DIR}/tests/support/posix_windows.h)
add_library(stand_deps INTERFACE)
target_link_libraries(stand_deps INTERFACE httplib posix_calls)

# What ends in _linux or _posix stays out: curl's transport, the libsodium
# seal, the keyring, the XDG folders, xdg-open, and the tests that need them or
# POSIX calls, /proc, utf8proc or OpenSSL. Each such test says why at its top,
# and where the behaviour exists here its Windows form ends in _windows_test.
set(OTHER_SYSTEMS "linux|posix")

# GoogleTest from Debian's sources.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
set(TEST_DEPS posix_calls)

# A windowless program with its manifest (UTF-8 code page), version and icon. The version is the
# page's own, written once in package.json.
file(READ ${CMAKE_SOURCE_DIR}/package.json PACKAGE_JSON)
string(JSON VERSION GET "${PACKAGE_JSON}" version)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/package.json)
string(REPLACE "." "," VERSION_NUMBERS "${VERSION}")
set(RESOURCE_DIR ${CMAKE_SOURCE_DIR}/server/platform)
set(EXE_RESOURCES ${CMAKE_BINARY_DIR}/app_windows.rc)
configure_file(${RESOURCE_DIR}/app_windows.rc.in ${EXE_RESOURCES} @ONLY)
