/*
 * Exercises the settings store through its public calls and then checks the result from outside,
 * by reopening it, comparing raw file bytes or querying the database directly with SQLite.
 * Parameterised cases pass their store through one reload step, so the same expectations cover
 * values still in memory and values read back from disk. The remaining cases put something in the
 * way, such as a size limit, a folder without write permission or a damaged file, and check what
 * is kept, what is moved aside and what is logged. Closing a store before the file is reopened
 * matters in many of them, which is why stores sit in inner blocks or are reset.
 */
#include "engine/store/SettingsStore.h"

#include "engine/platform/Log.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kap {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;
using test::TempFolder;

// Binary mode and a whole-buffer copy keep NUL bytes, so two files can be compared exactly. A file
// that cannot be opened reads as an empty string rather than an error, so callers that need real
// content must check for that.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream is a temporary that dies at the end of the
// statement, so the bytes are flushed and the file closed before the function returns.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Files in the folder whose name contains the text.
std::vector<fs::path> FilesContaining(const fs::path& folder, const std::string& text) {
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(text) != std::string::npos)
            found.push_back(entry.path());
    // Directory order is unspecified. Sorted, a database file comes before its own "-wal" and
    // "-shm" companions, because a name sorts ahead of longer names that begin with it; callers
    // rely on this when they take element 0 as the main file.
    std::sort(found.begin(), found.end());
    return found;
}

// Runs SQL through a separate connection, to put content in the file that the store's own setters
// would not write. A failed ASSERT here leaves only this helper; the calling test carries on with
// the failure recorded.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message belongs to SQLite and is freed on the next line, so it is copied first. The
    // result code is asserted only after the close, so a failing statement does not leave the
    // connection open.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Each case runs twice: read straight from the store that was written, and read from a fresh
// store opened on the saved file.
enum class Mode { Straight, Reopened };
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter as a word,
// not as raw bytes.
void PrintTo(Mode m, std::ostream* os) { *os << (m == Mode::Straight ? "Straight" : "Reopened"); }

class SettingsStoreModes : public testing::TestWithParam<Mode> {
protected:
    // Takes ownership and hands back the store to go on with, so callers must assign the result to
    // their pointer. Straight returns the same object with its writes still pending; Reopened
    // saves, closes and opens the file again, so what the caller reads next has been through the
    // disk.
    std::unique_ptr<SettingsStore> Reload(std::unique_ptr<SettingsStore> store) {
        if (GetParam() == Mode::Straight)
            return store;
        EXPECT_TRUE(store->Save());
        // Closed before the file is opened again, so the new store does not share the file with
        // the old one.
        store.reset();
        return SettingsStore::Open(file_);
    }

    TempFolder folder_;
    // Members are initialised in declaration order, and this path is built from folder_, so it has
    // to stay below it.
    fs::path file_ = folder_ / "settings.sqlite3";
};

TEST_P(SettingsStoreModes, EachKindKeepsItsValue) {
    auto store = SettingsStore::Open(file_);
    // The explicit length of 3 keeps the NUL and the "b"; built from the bare literal, the string
    // would end after "a".
    const std::string withNul("a\0b", 3);
    store->SetString("empty", "");
    store->SetString("umlaut", "Grüße, Jörg");
    store->SetString("nul", withNul);
    // Would end a quoted literal if the value were pasted into an SQL statement. It has to come
    // back as plain text, with the table still there for the other keys.
    store->SetString("semicolon", "'); DROP TABLE prefs; --");
    store->SetInt("zero", 0);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    // The floats are compared for equality further down, without a tolerance. That works through a
    // database REAL because every float, infinity included, has an exact double.
    store->SetFloat("quarter", 0.25f);
    store->SetFloat("tiny", 1e-30f);
    store->SetFloat("negative", -1234.5f);
    store->SetFloat("infinity", INFINITY);
    store->SetString("", "empty key");

    store = Reload(std::move(store));
    // The default differs from the stored value on purpose: getting "" and not "x" shows that an
    // empty string is a stored value and not an absent key. The zero below is read with default 7
    // for the same reason.
    EXPECT_EQ(store->GetString("empty", "x"), "");
    EXPECT_EQ(store->GetString("umlaut"), "Grüße, Jörg");
    EXPECT_EQ(store->GetString("nul"), withNul);
    EXPECT_EQ(store->GetString("semicolon"), "'); DROP TABLE prefs; --");
    EXPECT_EQ(store->GetInt("zero", 7), 0);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetFloat("quarter"), 0.25f);
    EXPECT_EQ(store->GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(store->GetFloat("negative"), -1234.5f);
    EXPECT_EQ(store->GetFloat("infinity"), INFINITY);
    EXPECT_EQ(store->GetString(""), "empty key");
}

TEST_P(SettingsStoreModes, AbsentKeysAndOtherKindsReadAsTheDefault) {
    auto store = SettingsStore::Open(file_);
    // All three kinds hold twelve, so a silent conversion would show: reading the text "12" as an
    // int must give the default -5, not 12.
    store->SetString("text", "12");
    store->SetInt("int", 12);
    store->SetFloat("float", 12.0f);
    store = Reload(std::move(store));

    struct Case {
        const char* name;
        std::string key;
    };
    for (const Case& c : {Case{"absent", "missing"}, Case{"text", "text"}, Case{"int", "int"},
                          Case{"float", "float"}}) {
        SCOPED_TRACE(c.name);
        // At most one flag is true per case, and it picks the one getter that may return the
        // stored value. For "float" that means "def", -5 and 12.0f; for "missing" all three
        // getters give their defaults, and HasKey is false.
        bool isText = c.key == "text", isInt = c.key == "int", isFloat = c.key == "float";
        EXPECT_EQ(store->GetString(c.key, "def"), isText ? "12" : "def");
        EXPECT_EQ(store->GetInt(c.key, -5), isInt ? 12 : -5);
        EXPECT_EQ(store->GetFloat(c.key, 0.5f), isFloat ? 12.0f : 0.5f);
        EXPECT_EQ(store->HasKey(c.key), c.key != "missing");
    }
    // Without a default: "" and 0.
    EXPECT_EQ(store->GetString("int"), "");
    EXPECT_EQ(store->GetInt("text"), 0);
    EXPECT_EQ(store->GetFloat("int"), 0.0f);
}

TEST_P(SettingsStoreModes, SettingAnotherKindReplacesTheKey) {
    auto store = SettingsStore::Open(file_);
    store->SetInt("k", 3);
    // Puts the int row in the file first, so that in Reopened mode the string has to replace a
    // saved row and not just an earlier pending write.
    ASSERT_TRUE(store->Save());
    store->SetString("k", "three");
    store = Reload(std::move(store));
    EXPECT_EQ(store->GetString("k"), "three");
    EXPECT_EQ(store->GetInt("k", -1), -1);
}

TEST_P(SettingsStoreModes, DeleteKeyAndDeleteAll) {
    {
        auto store = SettingsStore::Open(file_);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Save());
    }
    // A fresh store on the saved file, so in both modes the deletes act on keys that came from
    // disk.
    auto store = SettingsStore::Open(file_);
    store->DeleteKey("a");
    // Deleting a key that does not exist must do no harm to the others; "b" is checked after the
    // reload.
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("a"));
    store = Reload(std::move(store));
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("b"), 2);

    // Order counts here: DeleteAll drops what was set before it, while "after", set later but
    // before the same save, must survive.
    store->DeleteAll();
    store->SetInt("after", 9);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    store = Reload(std::move(store));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("after"), 9);

    // A key set and deleted before a save is gone; one deleted and set again is there.
    store->SetInt("brief", 1);
    store->DeleteKey("brief");
    store->DeleteKey("after");
    store->SetInt("after", 10);
    store = Reload(std::move(store));
    EXPECT_FALSE(store->HasKey("brief"));
    EXPECT_EQ(store->GetInt("after"), 10);
}

// The empty first argument leaves out the instance prefix, and the lambda names the parameter,
// giving names such as SettingsStoreModes.DeleteKeyAndDeleteAll/Reopened.
INSTANTIATE_TEST_SUITE_P(, SettingsStoreModes, testing::Values(Mode::Straight, Mode::Reopened),
                         [](const auto& info) {
                             return info.param == Mode::Straight ? "Straight" : "Reopened";
                         });

// Each block ends one store's life. The second and third stores are destroyed with a set, a delete
// or a DeleteAll still pending, and the last one must find the first store's save unchanged, so
// destruction must not save.
TEST(SettingsStore, UnsavedWritesAreLostAtReopen) {
    TempFolder folder;
    fs::path file = folder / "settings.sqlite3";
    {
        auto store = SettingsStore::Open(file);
        store->SetString("kept", "yes");
        store->SetInt("gone-after-delete", 1);
        ASSERT_TRUE(store->Save());
        EXPECT_FALSE(store->HasPendingWrites());
    }
    {
        auto store = SettingsStore::Open(file);
        store->SetString("kept", "changed");
        store->SetInt("new", 5);
        store->DeleteKey("gone-after-delete");
        EXPECT_TRUE(store->HasPendingWrites());
        EXPECT_EQ(store->GetString("kept"), "changed");
    }
    {
        auto store = SettingsStore::Open(file);
        store->DeleteAll();
    }
    auto store = SettingsStore::Open(file);
    EXPECT_EQ(store->GetString("kept"), "yes");
    EXPECT_FALSE(store->HasKey("new"));
    EXPECT_EQ(store->GetInt("gone-after-delete"), 1);
}

TEST(SettingsStore, FileHoldsExactlyTheOneTable) {
    TempFolder folder;
    fs::path file = folder / "settings.sqlite3";
    {
        auto store = SettingsStore::Open(file);
        store->SetString("t", "x");
        store->SetInt("i", 4);
        store->SetFloat("f", 1.5f);
        ASSERT_TRUE(store->Save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // SQLite keeps the text of each CREATE statement in sqlite_master, so the comparison below is
    // with the wording and spacing of the schema, not only its columns. The type filter leaves out
    // the index that SQLite makes by itself for the TEXT primary key.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table'", -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    std::vector<std::string> tables;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                         "('int','float','text')), value NOT NULL)");

    // The value column has no declared type, so SQLite stores each value in the form it was given.
    // typeof therefore shows whether 4 went in as an integer and 1.5 as a real, and not as text.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value) FROM prefs ORDER BY key", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + " " +
                       reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)) + " " +
                       reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"f float real", "i int integer", "t text text"}));
}

TEST(SettingsStore, FailedSaveKeepsTheFileAndThePendingWrites) {
    TempFolder folder;
    fs::path file = folder / "settings.sqlite3";
    auto store = SettingsStore::Open(file);
    store->SetString("old", "value");
    store->SetInt("dropped-by-delete-all", 1);
    ASSERT_TRUE(store->Save());

    // The failing save carries a DeleteAll, a replaced key and new keys together, so a partly
    // applied save would show in any of the three checks on the file below.
    store->DeleteAll();
    store->SetString("old", "new value");
    // 200 values of 500 characters are 100,000 bytes, well above the limit of 65,536 bytes set
    // below.
    for (int i = 0; i < 200; ++i)
        store->SetString("big" + std::to_string(i), std::string(500, 'x'));
    {
        // The commit needs far more than 64 KiB of log: it fails part way through writing.
        LogCapture log;
        // Confined to this block so that the limit is gone when the same store saves again further
        // down.
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(log.Contains("save failed")) << log.Text();
    }
    // After the failure the store must still answer with the new state and still count it as
    // unsaved.
    EXPECT_TRUE(store->HasPendingWrites());
    EXPECT_EQ(store->GetString("old"), "new value");
    EXPECT_FALSE(store->HasKey("dropped-by-delete-all"));
    {
        // The file still holds the last saved state, with nothing of the failed save.
        auto other = SettingsStore::Open(file);
        EXPECT_EQ(other->GetString("old"), "value");
        EXPECT_EQ(other->GetInt("dropped-by-delete-all"), 1);
        EXPECT_FALSE(other->HasKey("big0"));
    }
    // Nothing is set again before this second attempt: the writes kept from the failed save,
    // DeleteAll included, have to be enough to bring the file up to date.
    ASSERT_TRUE(store->Save());
    store.reset();
    store = SettingsStore::Open(file);
    EXPECT_EQ(store->GetString("old"), "new value");
    EXPECT_FALSE(store->HasKey("dropped-by-delete-all"));
    EXPECT_EQ(store->GetString("big199"), std::string(500, 'x'));
}

// A data folder that cannot be written, holding a store file that can: every save used to fail
// five times a second. The store reads what the file holds, says once that it keeps settings in
// memory, and saves there. The check runs in a child process, which gives up root first where
// the tests run as root (root writes anywhere).
TEST(SettingsStore, AReadOnlyFolderFallsBackToMemoryOnce) {
    TempFolder folder;
    const fs::path data = folder / "data";
    const fs::path file = data / "settings.sqlite3";
    {
        auto store = SettingsStore::Open(file);
        store->SetInt("kept", 7);
        ASSERT_TRUE(store->Save());
    }
    // The child may run as another user, so it needs to pass through the outer folder and write
    // the file itself. Mode 0555 on the inner folder then blocks only the creation of new files
    // there, which SQLite needs for its journal or log beside the database.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(chmod(data.c_str(), 0555), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first: once the user id is no longer root, the process has no right to
        // change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        // Each check owns one bit, so the exit status can report several failures at once: 20
        // would mean 4 and 16. All bits together make 63, which fits in an exit status and stays
        // clear of the 100 used above.
        int failed = 0;
        LogCapture log;
        auto store = SettingsStore::Open(file);
        failed |= store->InMemory() ? 0 : 1;
        failed |= store->GetInt("kept") == 7 ? 0 : 2;
        for (int i = 0; i < 5; ++i) {
            store->SetInt("n", i);
            failed |= store->Save() ? 0 : 4;
        }
        failed |= store->GetInt("n") == 4 ? 0 : 8;
        std::istringstream lines(log.Text());
        std::string line;
        int storeLines = 0;
        while (std::getline(lines, line))
            storeLines += line.find("settings store") != std::string::npos;
        failed |= storeLines == 1 ? 0 : 16;
        failed |= log.Contains("kept in memory only") ? 0 : 32;
        // Leaves without running the destructors and exit handlers copied from the parent, and
        // without returning into the test runner, which would go on with the remaining tests in
        // the child.
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Restored before the next ASSERT, which could end the test early, so that the folder's
    // contents can be removed in either case.
    chmod(data.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    // 1 not in memory, 2 the file's value not read, 4 a save failed, 8 the saved value lost,
    // 16 not exactly one log line, 32 the line does not say so, 100 could not give up root.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Nothing reached the file.
    auto store = SettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("kept"), 7);
    EXPECT_FALSE(store->HasKey("n"));
}

TEST(SettingsStore, NanIsRefused) {
    TempFolder folder;
    auto store = SettingsStore::Open(folder / "settings.sqlite3");
    store->SetFloat("speed", 0.5f);
    LogCapture log;
    // The refused write must leave the earlier 0.5 in place, and the save that follows must still
    // succeed.
    store->SetFloat("speed", NAN);
    EXPECT_TRUE(log.Contains("NaN"));
    EXPECT_EQ(store->GetFloat("speed"), 0.5f);
    EXPECT_TRUE(store->Save());
}

TEST(SettingsStore, UnusableFilesAreMovedAsideAndAnEmptyStoreWorks) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"garbage bytes", [](const fs::path& f) { WriteBytes(f, "this is not a database, just text\n"); }},
        {"sqlite header then garbage",
         [](const fs::path& f) {
             // The header is 15 characters and a NUL, so its length is given explicitly; with 4080
             // filler bytes the file is 4096 bytes long. It passes a check of the first 16 bytes
             // but is no usable database.
             WriteBytes(f, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a'));
         }},
        {"another table",
         [](const fs::path& f) { RawExec(f, "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('a', 1)"); }},
        {"prefs with other columns",
         [](const fs::path& f) { RawExec(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)"); }},
        {"prefs and another table",
         [](const fs::path& f) {
             // Here prefs has the very schema the store creates, so the extra table alone is the
             // reason to move the file aside.
             RawExec(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                        "('int','float','text')), value NOT NULL); CREATE TABLE extra(x)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::path file = folder / "settings.sqlite3";
        c.make(file);
        // Taken before the store touches the file. The check for emptiness guards the later
        // comparisons, since an unreadable file also gives an empty string and two of those would
        // match.
        std::string original = Bytes(file);
        ASSERT_FALSE(original.empty());

        LogCapture log;
        auto store = SettingsStore::Open(file);
        EXPECT_FALSE(store->InMemory());
        EXPECT_TRUE(log.Contains("moved aside")) << log.Text();

        auto aside = FilesContaining(folder.Path(), "settings.sqlite3.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Bytes(aside[0]), original);

        EXPECT_FALSE(store->HasKey("anything"));
        store->SetInt("fresh", 1);
        ASSERT_TRUE(store->Save());
        store.reset();
        EXPECT_EQ(SettingsStore::Open(file)->GetInt("fresh"), 1);
        // Compared a second time after a save and a reopen, to show that work on the new store
        // does not reach the copy.
        EXPECT_EQ(Bytes(aside[0]), original);
    }
}

TEST(SettingsStore, RepeatedBreakdownsKeepEveryCopy) {
    TempFolder folder;
    fs::path file = folder / "settings.sqlite3";
    // Each Open has to move the broken file aside under a name not yet taken; the next round then
    // overwrites the new file at the old path. If one copy replaced another, fewer than three
    // files or contents would be left.
    for (int i = 0; i < 3; ++i) {
        WriteBytes(file, "broken " + std::to_string(i));
        SettingsStore::Open(file);
    }
    auto aside = FilesContaining(folder.Path(), ".corrupt-");
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (auto& f : aside)
        contents.insert(Bytes(f));
    EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST(SettingsStore, MovedAsideCopyKeepsItsWriteAheadLog) {
    TempFolder folder;
    fs::path file = folder / "settings.sqlite3";
    // A foreign database in WAL mode whose last commit is still only in its -wal file, as a
    // crashed writer leaves it: copy both files while the writer is open.
    {
        fs::path writer = folder / "writer.sqlite3";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(writer.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                                   "CREATE TABLE other(x); INSERT INTO other VALUES(42)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Both copies are made before the close, because closing the last connection normally
        // writes the log back into the database and deletes the -wal file.
        fs::copy_file(writer, file);
        fs::copy_file(writer.string() + "-wal", file.string() + "-wal");
        sqlite3_close(db);
        fs::remove(writer);
    }
    std::string main = Bytes(file);
    std::string wal = Bytes(file.string() + "-wal");

    auto store = SettingsStore::Open(file);
    EXPECT_FALSE(store->InMemory());
    EXPECT_FALSE(store->HasKey("x"));
    store->SetInt("k", 1);
    ASSERT_TRUE(store->Save());

    auto aside = FilesContaining(folder.Path(), ".corrupt-");
    ASSERT_GE(aside.size(), 2u); // the file, its -wal and maybe its -shm
    // The main file sorts first. SQLite looks for a log under the database's own name plus "-wal",
    // so the moved log must have taken the same new name. The bytes are compared before the copy
    // is opened below, since opening it can change the files.
    fs::path moved = aside[0];
    EXPECT_EQ(Bytes(moved), main);
    EXPECT_EQ(Bytes(moved.string() + "-wal"), wal);
    // The moved copy still reads whole, its last commit included.
    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open(moved.c_str(), &copy), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(copy, "SELECT x FROM other", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 42);
    sqlite3_finalize(stmt);
    sqlite3_close(copy);
}

TEST(SettingsStore, RowsOfTheWrongFormReadAsAbsentAndStayInTheFile) {
    TempFolder folder;
    fs::path file = folder / "settings.sqlite3";
    {
        auto store = SettingsStore::Open(file);
        store->SetInt("good", 1);
        ASSERT_TRUE(store->Save());
    }
    // The table's CHECK looks only at the kind, so SQLite accepts these rows: text under 'int' and
    // 'float', and 9999999999, which is above the int maximum of 2147483647. The table itself has
    // the right form, so the file must not be moved aside.
    RawExec(file, "INSERT INTO prefs VALUES('bad-int', 'int', 'abc'), ('huge', 'int', 9999999999), "
                  "('bad-float', 'float', 'x')");
    LogCapture log;
    auto store = SettingsStore::Open(file);
    EXPECT_TRUE(FilesContaining(folder.Path(), ".corrupt-").empty());
    EXPECT_EQ(store->GetInt("good"), 1);
    EXPECT_EQ(store->GetInt("bad-int", -1), -1);
    EXPECT_EQ(store->GetInt("huge", -1), -1);
    EXPECT_EQ(store->GetFloat("bad-float", -1), -1);
    EXPECT_TRUE(log.Contains("bad-int")) << log.Text();

    // Deleting such keys removes their rows too.
    store->DeleteKey("bad-int");
    store->DeleteAll();
    store->SetInt("good", 2);
    ASSERT_TRUE(store->Save());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // Counted in the database, as the getters already treat such rows as absent. One row, the new
    // "good", means that the badly formed ones were deleted as well.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(SettingsStore, PathThatCannotHoldAFileGivesAMemoryStoreAndMovesNothing) {
    TempFolder folder;
    fs::path file = folder / "settings.sqlite3";
    fs::create_directory(file); // a folder where the file should be
    LogCapture log;
    auto store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->InMemory());
    EXPECT_TRUE(log.Contains("memory only")) << log.Text();
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(FilesContaining(folder.Path(), ".corrupt-").empty());
    // The store still reports the path it was asked for, although it keeps nothing there.
    EXPECT_EQ(store->Path(), file);

    store->SetString("a", "b");
    // A save in memory counts as a success, so callers need no special case for such a store.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->GetString("a"), "b");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
}

TEST(SettingsStore, MissingFoldersAreCreated) {
    TempFolder folder;
    // Neither "deep" nor "er" exists yet, so opening has to create more than one level.
    fs::path file = folder / "deep/er/settings.sqlite3";
    auto store = SettingsStore::Open(file);
    EXPECT_FALSE(store->InMemory());
    store->SetInt("x", 1);
    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(fs::exists(file));
}

} // namespace
} // namespace kap
