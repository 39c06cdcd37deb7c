/*
 * Works out the data and cache folders from a fixed chain of sources, where the first usable one
 * wins, and creates both. Resolve runs Pick once per folder; Pick reads the environment through
 * Env and turns to Home only when nothing else has decided. An override or the program's own
 * variable names the folder itself, while the XDG and home choices get a "kapitel" folder
 * appended.
 */
#include "engine/platform/AppPaths.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

fs::path Home() {
    if (auto home = Env("HOME"))
        return *home;
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // The strings in pw point into buffer, so pw_dir is copied into the returned path before
    // buffer goes away.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    fs::path fallback = fs::temp_directory_path() / ("kapitel-" + std::to_string(getuid()));
    LogWarning("paths: no home folder known, using " + fallback.string());
    return fallback;
}

fs::path Absolute(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    // A failed lookup leaves the path as given; otherwise "a/../b" started from /x becomes /x/b.
    return ec ? fs::path(path) : absolute.lexically_normal();
}

fs::path Pick(const std::optional<std::string>& override, const char* ownVar, const char* xdgVar,
              const fs::path& homeRelative) {
    if (override && !override->empty())
        return Absolute(*override);
    if (auto own = Env(ownVar))
        return Absolute(*own);
    if (auto xdg = Env(xdgVar)) {
        if (fs::path(*xdg).is_absolute())
            return fs::path(*xdg).lexically_normal() / "kapitel";
        LogWarning(std::string("paths: ignoring relative $") + xdgVar + " \"" + *xdg + "\"");
    }
    return Home() / homeRelative / "kapitel";
}

} // namespace

AppPaths AppPaths::Resolve(const std::optional<std::string>& dataDirOverride,
                           const std::optional<std::string>& cacheDirOverride) {
    AppPaths paths;
    paths.dataDir = Pick(dataDirOverride, "KAPITEL_DATA_DIR", "XDG_DATA_HOME", ".local/share");
    paths.cacheDir = Pick(cacheDirOverride, "KAPITEL_CACHE_DIR", "XDG_CACHE_HOME", ".cache");
    CreateFolders(paths.dataDir);
    CreateFolders(paths.cacheDir);
    return paths;
}

} // namespace kap
