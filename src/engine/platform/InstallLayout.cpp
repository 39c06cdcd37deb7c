/*
 * Finds the running program through the kernel's link to it and derives the installed content
 * folder from there. An empty program folder simply yields nullopt, so the first function's result
 * can go straight into the second.
 */
#include "engine/platform/InstallLayout.h"

#include <system_error>

namespace kap {
namespace fs = std::filesystem;

fs::path ProgramFolder() {
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty())
        return {};
    return program.parent_path();
}

std::optional<fs::path> InstalledContentFolder(const fs::path& programFolder) {
    if (programFolder.empty())
        return std::nullopt;
    // KAPITEL_CONTENT_FROM_PROGRAM is the build's own bin -> share/kapitel step ("../share/kapitel").
    fs::path folder = (programFolder / KAPITEL_CONTENT_FROM_PROGRAM).lexically_normal();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return std::nullopt;
    return folder;
}

} // namespace kap
