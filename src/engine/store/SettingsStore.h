#pragma once
// The settings store: the game's persistent key-value store (texts, integers and floats under
// text keys), kept in one SQLite file. Writes gather in memory until Save() commits them all in
// one transaction; reads see pending writes at once. Not thread-safe: use it from the main thread.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace kap {

class SettingsStore {
public:
    // Opens or creates the store. Never returns null: a file that is not a database, is corrupt
    // or has another schema is moved aside (never deleted) and an empty store takes its place;
    // if the file cannot be used at all, the store lives in memory only. Both cases are logged.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);
    // A store that never touches a file (the story explorer's runs, which must not share one).
    static std::unique_ptr<SettingsStore> InMemoryOnly();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A key that is absent, or that holds a value of another kind, reads as the default.
    std::string GetString(const std::string& key, const std::string& def = "") const;
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    // A NaN cannot be stored (SQLite keeps it as NULL); it is refused and logged.
    void SetFloat(const std::string& key, float value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Commits every pending write in one transaction. On failure the file keeps its previous
    // state, the failure is logged, the pending writes stay pending and false is returned. When
    // the file turns out to be read-only, the store switches to memory only, with one log line,
    // and the save succeeds there.
    bool Save();

    bool HasPendingWrites() const { return clearAll_ || !pending_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    // True when the file could not be used and nothing will reach the disk.
    bool InMemory() const { return inMemory_; }

private:
    using Value = std::variant<int, float, std::string>;

    explicit SettingsStore(std::filesystem::path path);
    bool Attach(sqlite3* db, int* errorCode, std::string* error);
    const Value* Find(const std::string& key) const;
    void Set(const std::string& key, Value value);
    bool Commit();
    // Lets go of the file; what was read or written stays in memory.
    void CloseIntoMemory();

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    bool inMemory_ = false;
    // The last Commit() failed because the file or its folder cannot be written.
    bool readOnlyFailure_ = false;
    // What the file holds, mirrored at open and after each successful Save().
    std::map<std::string, Value> committed_;
    // Pending writes: a value to set, or nullopt for a deletion. clearAll_ is a pending
    // DeleteAll(), applied before pending_.
    std::map<std::string, std::optional<Value>> pending_;
    bool clearAll_ = false;
};

} // namespace kap
