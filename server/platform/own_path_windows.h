#pragma once
// Where this program's executable lies now, as the shortcuts and the logon
// entry must name it.
#include <filesystem>

std::filesystem::path ownPath();
