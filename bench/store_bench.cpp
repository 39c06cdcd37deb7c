// One save of the game: 20 writes and a commit. The settings store against the simple design
// it replaces (a plain text file of the 20 pairs, rewritten with fsync), and against SQLite with
// its default durability settings, to show what the store's tuning buys.
//
// The files live in $KAPITEL_BENCH_DIR or the system temporary folder; run it on the disk that
// will hold the data folder (a tmpfs makes fsync free and the figures meaningless).

#include "engine/platform/Files.h"
#include "engine/store/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kPairs = 20;

fs::path BenchFolder(const std::string& name) {
    const char* base = std::getenv("KAPITEL_BENCH_DIR");
    fs::path folder = fs::path(base && *base ? base : fs::temp_directory_path().string()) /
                      ("kapitel-store-bench-" + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Key(int i) { return "spielstand" + std::to_string(i % 3 + 1) + "key" + std::to_string(i); }

// Values change every round so that every save really writes.
std::string Value(int round, int i) { return "|space|mond|halbmond|" + std::to_string(round * 100 + i) + "|"; }

void StoreSave(benchmark::State& state) {
    fs::path folder = BenchFolder("store");
    auto store = kap::SettingsStore::Open(folder / "settings.sqlite3");
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kPairs; ++i) {
            if (i % 2)
                store->SetInt(Key(i), round * 100 + i);
            else
                store->SetString(Key(i), Value(round, i));
        }
        if (!store->Save())
            state.SkipWithError("save failed");
    }
    store.reset();
    fs::remove_all(folder.parent_path());
}
BENCHMARK(StoreSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::string PlainText(int round) {
    std::string text;
    for (int i = 0; i < kPairs; ++i)
        text += Key(i) + "=" + (i % 2 ? std::to_string(round * 100 + i) : Value(round, i)) + "\n";
    return text;
}

// The simple design: truncate, write, fsync. Cheaper than it is safe: a crash in the middle
// leaves a short file.
void PlainFileRewrite(benchmark::State& state) {
    fs::path folder = BenchFolder("plain");
    fs::path file = folder / "settings.txt";
    int round = 0;
    for (auto _ : state) {
        std::string text = PlainText(++round);
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
            ::fsync(fd) != 0)
            state.SkipWithError("write failed");
        ::close(fd);
    }
    fs::remove_all(folder.parent_path());
}
BENCHMARK(PlainFileRewrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The simple design made crash-safe: temporary file, fsync, rename, fsync of the folder.
void PlainFileAtomic(benchmark::State& state) {
    fs::path folder = BenchFolder("atomic");
    fs::path file = folder / "settings.txt";
    int round = 0;
    for (auto _ : state)
        if (!kap::WriteFileAtomic(file, PlainText(++round)))
            state.SkipWithError("write failed");
    fs::remove_all(folder.parent_path());
}
BENCHMARK(PlainFileAtomic)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same transaction on a raw connection with the given journal settings.
void SqliteWith(benchmark::State& state, const char* pragmas) {
    fs::path folder = BenchFolder("sqlite");
    sqlite3* db = nullptr;
    sqlite3_open((folder / "settings.sqlite3").c_str(), &db);
    sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                 "('int','float','text')), value NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &upsert,
                       nullptr);
    int round = 0;
    for (auto _ : state) {
        ++round;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kPairs; ++i) {
            std::string key = Key(i);
            sqlite3_bind_text(upsert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (i % 2) {
                sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
                sqlite3_bind_int(upsert, 3, round * 100 + i);
            } else {
                std::string value = Value(round, i);
                sqlite3_bind_text(upsert, 2, "text", -1, SQLITE_STATIC);
                sqlite3_bind_text(upsert, 3, value.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    fs::remove_all(folder.parent_path());
}

// SQLite out of the box: rollback journal, synchronous=FULL.
void SqliteDefault(benchmark::State& state) { SqliteWith(state, ""); }
BENCHMARK(SqliteDefault)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Write-ahead log with its default synchronous=FULL: one fsync per commit.
void SqliteWalFull(benchmark::State& state) { SqliteWith(state, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL"); }
BENCHMARK(SqliteWalFull)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
