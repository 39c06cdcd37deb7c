#pragma once
// Where the program keeps its files: the persistent data folder (settings store, log, the
// reader's pictures and recordings) and the cache folder (exports that may be thrown away).

#include <filesystem>
#include <optional>
#include <string>

namespace kap {

struct AppPaths {
    std::filesystem::path dataDir;
    std::filesystem::path cacheDir;

    // Data folder: the override (--data-dir), else $KAPITEL_DATA_DIR, else $XDG_DATA_HOME/kapitel,
    // else ~/.local/share/kapitel. Cache folder: the override, else $KAPITEL_CACHE_DIR, else
    // $XDG_CACHE_HOME/kapitel, else ~/.cache/kapitel. Empty values count as unset; relative XDG
    // values are ignored, as the XDG rules ask. Both folders are created when missing (failures
    // are logged; the paths are returned all the same).
    static AppPaths Resolve(const std::optional<std::string>& dataDirOverride,
                            const std::optional<std::string>& cacheDirOverride = std::nullopt);

    std::filesystem::path SettingsFile() const { return dataDir / "settings.sqlite3"; }
    std::filesystem::path LogFile() const { return dataDir / "log.txt"; }
    std::filesystem::path AnalyticsFile() const { return dataDir / "analytics.jsonl"; }
};

} // namespace kap
