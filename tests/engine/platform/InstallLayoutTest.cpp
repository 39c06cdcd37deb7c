#include "engine/content/ResourceLoader.h"
#include "engine/platform/InstallLayout.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kap {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempFolder;

TEST(InstallLayoutTest, TheContentLiesBesideTheProgramWhereverThePrefixIs) {
    TempFolder tmp;
    const fs::path prefix = tmp / "opt/games";
    fs::create_directories(prefix / "bin");
    // A program whose prefix has no share/kapitel is not installed (a build folder's program).
    EXPECT_EQ(InstalledContentFolder(prefix / "bin"), std::nullopt);
    fs::create_directories(prefix / "share/kapitel/scenes");
    EXPECT_EQ(InstalledContentFolder(prefix / "bin"), prefix / "share/kapitel");
    // Moved as a whole, it finds its content at the new place.
    fs::rename(tmp / "opt", tmp / "elsewhere");
    EXPECT_EQ(InstalledContentFolder(tmp / "elsewhere/games/bin"), tmp / "elsewhere/games/share/kapitel");
    EXPECT_EQ(InstalledContentFolder({}), std::nullopt);
}

TEST(InstallLayoutTest, TheProgramFolderHoldsTheRunningProgram) {
    const fs::path folder = ProgramFolder();
    ASSERT_TRUE(folder.is_absolute()) << folder;
    EXPECT_TRUE(fs::is_regular_file(folder / program_invocation_short_name)) << folder;
}

// A test program runs in the build folder: the sources' content and the build's assets, with
// the folders of KAPITEL_CONTENT and KAPITEL_ASSETS before each, and empty values ignored (they
// would make the working folder a content folder).
TEST(InstallLayoutTest, AProgramInTheBuildFolderReadsTheSourcesContentAndTheBuildsAssets) {
    {
        ScopedEnv content("KAPITEL_CONTENT", nullptr), assets("KAPITEL_ASSETS", nullptr);
        EXPECT_EQ(ResourceLoader().SearchFolders(),
                  (std::vector<fs::path>{KAPITEL_CONTENT_DIR, KAPITEL_ASSET_DIR}));
    }
    {
        ScopedEnv content("KAPITEL_CONTENT", "/c"), assets("KAPITEL_ASSETS", "/a");
        EXPECT_EQ(ResourceLoader().SearchFolders(),
                  (std::vector<fs::path>{"/c", KAPITEL_CONTENT_DIR, "/a", KAPITEL_ASSET_DIR}));
    }
    {
        ScopedEnv content("KAPITEL_CONTENT", ""), assets("KAPITEL_ASSETS", "");
        EXPECT_EQ(ResourceLoader().SearchFolders(),
                  (std::vector<fs::path>{KAPITEL_CONTENT_DIR, KAPITEL_ASSET_DIR}));
    }
}

} // namespace
} // namespace kap
