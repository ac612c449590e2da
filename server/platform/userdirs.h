#pragma once
// The per-user folders the program keeps its files in. "APPDATA", when set and
// not empty, is the root of both, so that Windows and the tests place every file
// the same way; otherwise, on Linux, the platform's own per-user folders below
// (on Windows the current folder, "."). Windows reads "APPDATA" as wide text,
// so a user name such as علی works whatever the code page.

#include <filesystem>

namespace userdirs {

// Root for per-user settings: "APPDATA" when set and not empty; else
// $XDG_CONFIG_HOME when it holds an absolute path, else ~/.config; "." only
// when no home folder can be found.
std::filesystem::path config();

// Root for per-user data that must not travel with the settings: "APPDATA"
// when set and not empty; else $XDG_DATA_HOME when it holds an absolute path,
// else ~/.local/share; "." only when no home folder can be found.
std::filesystem::path data();

}
