/*
 * Checks how AppPaths::Resolve chooses the data and cache folders from an override, the
 * environment and the home folder, and that it creates them. Each case of the table sets the
 * environment, calls Resolve once and compares the paths. All absolute paths are moved into a
 * temporary folder first, so nothing is created in the user's real folders.
 */
#include "engine/platform/AppPaths.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>


namespace kap {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempFolder;

// An absent value means the variable is not set, while an empty string means it is set to nothing.
// Both must lead to the same choice.
struct EnvCase {
    const char* name;
    std::optional<std::string> dataOverride;
    std::optional<std::string> ownData, xdgData, ownCache, xdgCache;
    std::string expectedData, expectedCache; // relative to the test folder
};

// Test listings show the case's name, not its bytes.
void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.name; }

class AppPathsOrder : public testing::TestWithParam<EnvCase> {};

TEST_P(AppPathsOrder, PicksTheFirstSetSourceAndCreatesTheFolders) {
    const EnvCase& c = GetParam();
    TempFolder tmp;
    // Puts absolute paths inside the test folder. Empty and relative values pass through
    // unchanged, since prefixing them would make them valid and spoil the cases about them.
    auto under = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
        if (!v || v->empty() || (*v)[0] != '/')
            return v;
        return tmp.Path().string() + *v;
    };
    // ptr hands out pointers into these strings, so they are named variables that outlive the
    // ScopedEnv objects below.
    std::optional<std::string> ownData = under(c.ownData), xdgData = under(c.xdgData),
                               ownCache = under(c.ownCache), xdgCache = under(c.xdgCache);
    auto ptr = [](const std::optional<std::string>& v) { return v ? v->c_str() : nullptr; };
    // Even the last fallback, which builds on HOME, then stays in the test folder.
    ScopedEnv home("HOME", (tmp.Path() / "home").c_str());
    ScopedEnv e1("KAPITEL_DATA_DIR", ptr(ownData));
    ScopedEnv e2("XDG_DATA_HOME", ptr(xdgData));
    ScopedEnv e3("KAPITEL_CACHE_DIR", ptr(ownCache));
    ScopedEnv e4("XDG_CACHE_HOME", ptr(xdgCache));

    // The override concerns the data folder alone. In "OverrideWins" the cache still falls back to
    // the home folder.
    AppPaths paths = AppPaths::Resolve(under(c.dataOverride));
    EXPECT_EQ(paths.dataDir, tmp.Path().string() + c.expectedData);
    EXPECT_EQ(paths.cacheDir, tmp.Path().string() + c.expectedCache);
    EXPECT_TRUE(fs::is_directory(paths.dataDir));
    EXPECT_TRUE(fs::is_directory(paths.cacheDir));
    EXPECT_EQ(paths.SettingsFile(), paths.dataDir / "settings.sqlite3");
    EXPECT_EQ(paths.LogFile(), paths.dataDir / "log.txt");
    EXPECT_EQ(paths.AnalyticsFile(), paths.dataDir / "analytics.jsonl");
}

// The order is override, own variable, XDG variable, home. The override and the program's own
// variables name the folder itself, while an XDG folder is shared between programs and gets
// "kapitel" added: /xdg becomes /xdg/kapitel. The case names become part of the test names, so
// they may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , AppPathsOrder,
    testing::Values(
        EnvCase{"OverrideWins", "/cli", "/own", "/xdg", std::nullopt, std::nullopt, "/cli", "/home/.cache/kapitel"},
        EnvCase{"OwnVariableNext", std::nullopt, "/own", "/xdg", "/owncache", "/xdgcache", "/own", "/owncache"},
        EnvCase{"XdgNext", std::nullopt, std::nullopt, "/xdg", std::nullopt, "/xdgcache", "/xdg/kapitel",
                "/xdgcache/kapitel"},
        EnvCase{"HomeLast", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                "/home/.local/share/kapitel", "/home/.cache/kapitel"},
        EnvCase{"EmptyValuesCountAsUnset", "", "", "", "", "", "/home/.local/share/kapitel",
                "/home/.cache/kapitel"},
        EnvCase{"RelativeXdgIsIgnored", std::nullopt, std::nullopt, "relative/xdg", std::nullopt, "relative/cache",
                "/home/.local/share/kapitel", "/home/.cache/kapitel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppPaths, RelativeOverrideBecomesAbsolute) {
    TempFolder tmp;
    fs::path old = fs::current_path();
    fs::current_path(tmp.Path());
    // Resolve creates the cache folder as well, so it is pointed at the test folder.
    ScopedEnv cache("KAPITEL_CACHE_DIR", (tmp.Path() / "cache").c_str());
    AppPaths paths = AppPaths::Resolve(std::string("data/./here"));
    // The current folder belongs to the whole process, so it is put back right after the call. The
    // checks then also show that the path was made absolute inside Resolve: "data/./here" has
    // become data/here under the test folder.
    fs::current_path(old);
    EXPECT_EQ(paths.dataDir, tmp.Path() / "data/here");
    EXPECT_TRUE(fs::is_directory(tmp.Path() / "data/here"));
}

} // namespace
} // namespace kap
