#pragma once
// Where an installed program finds what was installed with it. `cmake --install` puts the
// program into PREFIX/bin and its built content into PREFIX/share/kapitel; the program walks
// from its own file to the content, so a prefix can lie anywhere and can be moved as a whole.

#include <filesystem>
#include <optional>

namespace kap {

// The folder that holds the running program's file, symbolic links resolved (/proc/self/exe);
// empty when the system does not say.
std::filesystem::path ProgramFolder();

// The installed content beside a program in programFolder (PREFIX/bin -> PREFIX/share/kapitel)
// when that folder exists; nullopt for a program in its build folder, which has none.
std::optional<std::filesystem::path> InstalledContentFolder(const std::filesystem::path& programFolder);

} // namespace kap
