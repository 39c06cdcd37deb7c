/*
 * Exercises the file helpers against real folders on disk: atomic writing, reading, existence
 * checks, copying, deleting and listing. The tests work inside a TempFolder, prepare files with
 * Put rather than with the helper under test, then check both the return value and what is left on
 * disk. Names exposes leftover temporaries, because it lists a folder's whole content. Failure
 * cases also install a LogCapture before the failing call and look for a fragment of the message
 * that tells which step gave up.
 */
#include "engine/platform/Files.h"

#include "engine/platform/Log.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kap {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;
using test::TempFolder;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// can be read back as soon as Put returns. An existing file is truncated first.
void Put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in an unspecified order, so they are sorted to let callers
    // compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteFileAtomic, WritesAndReplacesWholeFilesWithoutLeftovers) {
    TempFolder tmp;
    fs::path file = tmp / "ufo.png";
    // The explicit length of 11 keeps the three NUL bytes at the end; built from the literal
    // alone, the string would stop at the first NUL and hold 8 bytes.
    std::string binary("\x89PNG\r\n\x1a\n\0\0\0", 11);
    ASSERT_TRUE(WriteFileAtomic(file, binary));
    EXPECT_EQ(ReadFile(file), binary);

    // A replacement is a new file moved over the old one, so the mode has to be carried across;
    // 0600 is narrower than what a new file commonly gets, which makes a lost mode visible.
    chmod(file.c_str(), 0600);
    ASSERT_TRUE(WriteFileAtomic(file, "second"));
    EXPECT_EQ(ReadFile(file), "second");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a replaced file keeps its permissions";

    ASSERT_TRUE(WriteFileAtomic(file, ""));
    EXPECT_EQ(ReadFile(file), "");
    EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{"ufo.png"});
}

TEST(WriteFileAtomic, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
    TempFolder tmp;
    fs::path file = tmp / "settings.txt";
    Put(file, "old content");
    LogCapture log;
    {
        // The 5000 bytes are more than the 1000 allowed, so writing fails partway. The inner block
        // ends the limit before the checks below run.
        FileSizeLimit limit(1000);
        EXPECT_FALSE(WriteFileAtomic(file, std::string(5000, 'n')));
    }
    EXPECT_EQ(ReadFile(file), "old content");
    EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{"settings.txt"});
    EXPECT_TRUE(log.Contains("old file is kept")) << log.Text();
}

TEST(WriteFileAtomic, FailedRenameKeepsTheTargetAndRemovesTheTemporary) {
    TempFolder tmp;
    fs::path target = tmp / "slot";
    // A regular file cannot be renamed over a folder, so the temporary gets written and only the
    // last step fails. That is the path where the temporary has to be cleaned up.
    fs::create_directory(target);
    Put(target / "inside.png", "picture");
    LogCapture log;
    EXPECT_FALSE(WriteFileAtomic(target, "would replace a folder"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(ReadFile(target / "inside.png"), "picture");
    EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{"slot"});
    EXPECT_TRUE(log.Contains("replacing")) << log.Text();
}

TEST(WriteFileAtomic, ReadOnlyFolderKeepsTheOldFile) {
    TempFolder tmp;
    fs::path folder = tmp / "locked";
    fs::create_directory(folder);
    Put(folder / "settings.txt", "old content");
    chmod(folder.c_str(), 0555);
    // Permission bits do not stop a privileged user such as root; the write would succeed there
    // and the expectations below would not apply.
    if (access(folder.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with the power to write into read-only folders";
    LogCapture log;
    EXPECT_FALSE(WriteFileAtomic(folder / "settings.txt", "new"));
    EXPECT_EQ(ReadFile(folder / "settings.txt"), "old content");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"settings.txt"});
    EXPECT_TRUE(log.Contains("temporary file")) << log.Text();
}

TEST(WriteFileAtomic, MissingFolderOrNameFails) {
    TempFolder tmp;
    LogCapture log;
    EXPECT_FALSE(WriteFileAtomic(tmp / "no/such/folder/file.txt", "x"));
    // Appending an empty name leaves a path that ends in a separator and has no file name.
    EXPECT_FALSE(WriteFileAtomic(tmp.Path() / "", "x"));
    EXPECT_FALSE(fs::exists(tmp / "no"));
}

TEST(ReadFile, MissingIsQuietOtherFailuresAreLogged) {
    TempFolder tmp;
    LogCapture log;
    EXPECT_EQ(ReadFile(tmp / "missing.wav"), std::nullopt);
    // Checked before the next read, because the log accumulates and the folder case does add a
    // message.
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(ReadFile(tmp.Path()), std::nullopt);
    EXPECT_TRUE(log.Contains("not a regular file"));
}

TEST(FileHelpers, ExistsCopyDelete) {
    TempFolder tmp;
    fs::path a = tmp / "a.wav", b = tmp / "b.wav";
    // Nine bytes: four letters, a NUL and four more letters. The NUL shows that copying and
    // reading do not stop at a terminator.
    Put(a, std::string("RIFF\0data", 9));
    EXPECT_TRUE(FileExists(a));
    EXPECT_FALSE(FileExists(b));
    EXPECT_FALSE(FileExists(tmp.Path())) << "a folder is not a file";
    EXPECT_TRUE(FolderExists(tmp.Path()));
    EXPECT_FALSE(FolderExists(a));

    ASSERT_TRUE(CopyFile(a, b));
    EXPECT_EQ(ReadFile(b), ReadFile(a));
    Put(a, "changed");
    // The target exists by now, so this covers overwriting, with new content shorter than the old.
    ASSERT_TRUE(CopyFile(a, b));
    EXPECT_EQ(ReadFile(b), "changed");

    LogCapture log;
    EXPECT_FALSE(CopyFile(tmp / "missing", b));
    EXPECT_EQ(ReadFile(b), "changed");
    EXPECT_FALSE(CopyFile(a, tmp / "no/folder/c.wav"));

    EXPECT_TRUE(DeleteFile(a));
    EXPECT_FALSE(FileExists(a));
    EXPECT_TRUE(DeleteFile(a)) << "deleting a missing file succeeds";
    fs::create_directory(tmp / "folder");
    EXPECT_FALSE(DeleteFile(tmp / "folder"));
    EXPECT_TRUE(fs::is_directory(tmp / "folder"));
    EXPECT_TRUE(log.Contains("is a folder"));
}

TEST(FileHelpers, CreateAndListFolders) {
    TempFolder tmp;
    EXPECT_TRUE(CreateFolders(tmp / "1/deeper"));
    EXPECT_TRUE(CreateFolders(tmp / "1/deeper")) << "an existing folder is fine";
    Put(tmp / "1/tanne.png", "t");
    Put(tmp / "1/eichhorn.png", "e");

    auto list = ListFolder(tmp / "1");
    ASSERT_TRUE(list);
    // Entries come back as full paths in sorted order, with subfolders listed among the files:
    // deeper, eichhorn.png, tanne.png.
    EXPECT_EQ(*list, (std::vector<fs::path>{tmp / "1/deeper", tmp / "1/eichhorn.png", tmp / "1/tanne.png"}));

    LogCapture log;
    EXPECT_EQ(ListFolder(tmp / "missing"), std::nullopt);
    EXPECT_FALSE(CreateFolders(tmp / "1/tanne.png/sub")) << "a file stands in the way";
    EXPECT_TRUE(log.Contains("list folder"));
    EXPECT_TRUE(log.Contains("create folder"));
}

TEST(FileHelpers, DeleteFolderRecursiveStaysInsideTheFolder) {
    TempFolder tmp;
    fs::path game = tmp / "game1";
    fs::create_directories(game / "sub");
    Put(game / "sub/ufo.png", "u");
    fs::path outside = tmp / "outside";
    fs::create_directory(outside);
    Put(outside / "keep.txt", "keep");
    // The link leads out of the folder being deleted. Removal has to drop the link itself;
    // following it would delete keep.txt.
    fs::create_directory_symlink(outside, game / "link");

    EXPECT_TRUE(DeleteFolderRecursive(game));
    EXPECT_FALSE(fs::exists(game));
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
    EXPECT_TRUE(DeleteFolderRecursive(game)) << "a missing folder is already gone";

    LogCapture log;
    EXPECT_FALSE(DeleteFolderRecursive(""));
    EXPECT_FALSE(DeleteFolderRecursive("/"));
    // This path names the parent of outside, which is the temporary folder itself, although it is
    // spelled as something below outside.
    EXPECT_FALSE(DeleteFolderRecursive(outside / ".."));
    EXPECT_FALSE(DeleteFolderRecursive(outside / "keep.txt"));
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
    EXPECT_TRUE(log.Contains("refused"));
}

} // namespace
} // namespace kap
