#pragma once
// A Windows command line is one string that the started program splits again
// (CommandLineToArgvW's rules); this writes arguments so that they come back
// out exactly, shell-like characters and all.
#include <string>
#include <vector>

std::wstring commandLine(const std::vector<std::wstring>& args);
