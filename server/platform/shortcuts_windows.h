#pragma once
// The program's shortcuts: one in the Start menu, made on the first start, and
// one on the desktop, offered once (the answer remembered in `keep`). Each that
// exists is pointed again at the executable where it lies now, so a program
// moved to another folder is found by its shortcuts at its next start.
#include <filesystem>

namespace shortcuts {

void place(const std::filesystem::path& keep);

}  // namespace shortcuts
