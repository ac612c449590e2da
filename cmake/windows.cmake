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

# Debian's httplib.h is only the declaration half of its compiled library; the
# whole single-header source is kept under third_party.
add_library(httplib INTERFACE)
target_include_directories(httplib SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/third_party/httplib ${NLOHMANN_ONLY})
target_link_libraries(httplib INTERFACE Threads::Threads ws2_32)
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)

add_library(server_deps INTERFACE)
target_link_libraries(server_deps INTERFACE httplib winhttp crypt32 advapi32 shell32)
# POSIX calls of the test helpers and the stand-in, put in ahead of their sources.
add_library(posix_calls INTERFACE)
target_compile_options(posix_calls INTERFACE -include ${CMAKE_SOURCE_DIR}/tests/support/posix_windows.h)
add_library(stand_deps INTERFACE)
target_link_libraries(stand_deps INTERFACE httplib posix_calls)

# The Linux sides of the seams; curl's transport and the libsodium seal, which
# have no Windows build. And tests that only mean something on Linux, each with
# a Windows form beside it (*_windows_test.cpp) where the behaviour exists here:
#  platform, userdirs, secret: xdg-open, XDG folders, the keyring and the seal;
#  app: sockets kept from launched programs, seen through /proc (a second
#    start is checked against the real executable under wine instead);
#  client: the curl transport and the HTTPS stand-in (http_windows_test);
#  stand: the stand-in's own HTTPS, which needs OpenSSL;
#  router: raw POSIX sockets; the routing code is the same on both systems;
#  unicode: checks the shared table against utf8proc, which is Linux-only.
set(PLATFORM_SKIPPED
  "(_(linux|posix|macos)|/http|/secret_sealed|/(platform|userdirs|secret|app|client|stand|router|unicode|main)_test)\\.cpp$")
# Of the settings tests, those about file modes, the keyring and the sealing key (their Windows
# forms are in settings_windows_test).
set(LINUX_ONLY_SETTINGS folder_and_file_are_owner_only
  the_route_keeps_the_secret_in_the_keyring_and_out_of_the_file a_blank_secret_keeps_the_stored_one
  a_secret_from_an_older_file_is_used_then_stored_protected
  a_folder_that_cannot_be_written_answers_500_with_the_system_message
  a_protected_secret_that_cannot_be_opened_reads_as_none reads_during_saves_see_a_whole_file_with_the_keyring
  a_damaged_sealing_key_is_replaced_by_the_next_save)
list(TRANSFORM LINUX_ONLY_SETTINGS PREPEND "settings_test.")
list(JOIN LINUX_ONLY_SETTINGS ":" LINUX_ONLY_SETTINGS)
set(TEST_FILTER "*-${LINUX_ONLY_SETTINGS}")
set(STAND_SKIPPED "/tls\\.cpp$")

# GoogleTest from Debian's sources.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
set(TEST_DEPS posix_calls)

# A windowless program with its manifest (UTF-8 code page), version and icon.
set(EXE_RESOURCES ${CMAKE_SOURCE_DIR}/server/windows/app.rc)
