#include "engine/store/SettingsStore.h"

#include "engine/platform/Log.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, "
    "kind TEXT NOT NULL CHECK (kind IN ('int','float','text')), value NOT NULL)";

// Long enough to ride out another process's commit, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 1000;

// What went wrong while opening decides what happens to the file: only a file that is plainly
// not our store is moved aside. A busy, unreadable or unwritable file is left exactly as it is.
enum class OpenProblem { None, NotOurStore, Unusable };

struct OpenOutcome {
    OpenProblem problem = OpenProblem::None;
    std::string reason;
};

OpenOutcome Failure(sqlite3* db, int rc, std::string_view what) {
    int primary = rc & 0xff;
    OpenOutcome out;
    out.problem = (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT)
                      ? OpenProblem::NotOurStore
                      : OpenProblem::Unusable;
    out.reason = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return out;
}

OpenOutcome NotOurs(std::string reason) { return {OpenProblem::NotOurStore, std::move(reason)}; }

// Runs a statement; collects each row it returns, every column as text.
int Query(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>* rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!rows)
            continue;
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row.emplace_back(text ? text : "");
        }
        rows->push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks, without writing anything, that the file holds our one table and nothing else.
// Sets *fresh when the database has no objects at all (a new or empty file).
OpenOutcome CheckSchema(sqlite3* db, bool* fresh) {
    std::vector<std::vector<std::string>> objects;
    int rc = Query(db, "SELECT type, name FROM sqlite_master", &objects);
    if (rc != SQLITE_OK)
        return Failure(db, rc, "reading the schema");
    *fresh = objects.empty();
    if (*fresh)
        return {};
    bool hasPrefs = false;
    for (auto& obj : objects) {
        if (obj[0] == "table" && obj[1] == "prefs")
            hasPrefs = true;
        else if (!(obj[0] == "index" && obj[1] == "sqlite_autoindex_prefs_1"))
            return NotOurs("unexpected " + obj[0] + " \"" + obj[1] + "\"");
    }
    if (!hasPrefs)
        return NotOurs("no table \"prefs\"");

    // cid, name, type, notnull, dflt_value, pk
    std::vector<std::vector<std::string>> columns;
    rc = Query(db, "PRAGMA table_info(prefs)", &columns);
    if (rc != SQLITE_OK)
        return Failure(db, rc, "reading the table");
    const std::vector<std::vector<std::string>> expected = {
        {"key", "TEXT", "0", "1"}, {"kind", "TEXT", "1", "0"}, {"value", "", "1", "0"}};
    bool same = columns.size() == expected.size();
    for (size_t i = 0; same && i < columns.size(); ++i) {
        auto& c = columns[i];
        same = c.size() == 6 && c[1] == expected[i][0] && c[2] == expected[i][1] &&
               c[3] == expected[i][2] && c[5] == expected[i][3];
    }
    if (!same)
        return NotOurs("table \"prefs\" has other columns");

    std::vector<std::vector<std::string>> check;
    rc = Query(db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK)
        return Failure(db, rc, "checking the file");
    if (check.empty() || check[0].empty() || check[0][0] != "ok")
        return NotOurs("integrity check failed: " +
                       (check.empty() || check[0].empty() ? std::string("?") : check[0][0]));
    return {};
}

// A name beside the file that does not exist yet: NAME.corrupt-YYYYMMDD-HHMMSS[-n].
fs::path AsideName(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = file.filename().string() + ".corrupt-" + stamp;
    for (int n = 0;; ++n) {
        fs::path candidate = file.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec)) &&
            !fs::exists(fs::symlink_status(candidate.string() + "-wal", ec)))
            return candidate;
    }
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const fs::path& from, const fs::path& to, std::string* error) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        *error = std::strerror(errno);
        return false;
    }
#endif
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) {
        *error = "target exists";
        return false;
    }
    fs::rename(from, to, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    return true;
}

// Moves the file and its journal side files aside; the side files keep their suffixes so that
// the moved copy still opens with its last commits.
bool MoveAside(const fs::path& file, fs::path* movedTo) {
    *movedTo = AsideName(file);
    std::string error;
    if (!RenameNoReplace(file, *movedTo, &error)) {
        LogError("settings store: cannot move " + file.string() + " aside: " + error);
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = file.string() + suffix;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(side, ec)))
            continue;
        if (!RenameNoReplace(side, movedTo->string() + suffix, &error)) {
            // A journal left at the old name would be replayed into the new store.
            LogError("settings store: cannot move " + side.string() + " aside: " + error);
            return false;
        }
    }
    return true;
}

// A failure of this kind does not pass: the file or its folder cannot be written.
bool IsReadOnly(int rc) { return (rc & 0xff) == SQLITE_READONLY; }

// Runs a statement; a failure is logged unless it is read-only and *rc asks for it.
bool Exec(sqlite3* db, const char* sql, std::string_view what, int* rcOut = nullptr) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rcOut)
        *rcOut = rc;
    if (rc != SQLITE_OK) {
        if (!rcOut || !IsReadOnly(rc))
            LogError(std::string("settings store: ") + std::string(what) + " failed: " +
                     (message ? message : sqlite3_errstr(rc)));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Whether a write can start at all: a store whose file is writable but whose folder is not
// (the write-ahead log cannot be made there) opens and reads fine and fails every save.
OpenOutcome ProbeWrite(sqlite3* db) {
    int rc = SQLITE_OK;
    if (Exec(db, "BEGIN IMMEDIATE", "", &rc)) {
        Exec(db, "ROLLBACK", "ending the write check");
        return {};
    }
    if (IsReadOnly(rc))
        return {OpenProblem::Unusable, std::string("it cannot be written: ") + sqlite3_errstr(rc)};
    // Busy or locked by another process: that passes, and saves will retry.
    return {};
}

const char* KindName(const std::variant<int, float, std::string>& v) {
    switch (v.index()) {
    case 0: return "int";
    case 1: return "float";
    default: return "text";
    }
}

// Opens the file and checks it; on success *out holds the connection with the table in place.
OpenOutcome OpenFile(const fs::path& file, sqlite3** out) {
    *out = nullptr;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        OpenOutcome failure = Failure(db, rc, "opening");
        sqlite3_close_v2(db);
        return failure;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not fold a foreign log into it: a file
    // that is moved aside keeps its bytes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool fresh = false;
    OpenOutcome outcome = CheckSchema(db, &fresh);
    if (outcome.problem != OpenProblem::None) {
        sqlite3_close_v2(db);
        return outcome;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        return {OpenProblem::Unusable, "the file is read-only"};
    }

    // WAL keeps every commit whole when the process is killed at any moment. With
    // synchronous=NORMAL a commit is not flushed to the disk at once: a power cut may lose the
    // last commits but never tears one, and the file stays consistent.
    std::vector<std::vector<std::string>> mode;
    rc = Query(db, "PRAGMA journal_mode=WAL", &mode);
    bool wal = rc == SQLITE_OK && !mode.empty() && !mode[0].empty() && mode[0][0] == "wal";
    if (!wal)
        LogWarning("settings store: write-ahead log not available for " + file.string() +
                   ", using a rollback journal");
    Query(db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr);

    if (fresh && !Exec(db, kCreateTable, "creating the table")) {
        sqlite3_close_v2(db);
        return {OpenProblem::Unusable, "cannot create the table"};
    }
    *out = db;
    return {};
}

// The file opened for reading only, as a file nothing else changes: no lock, no shared-memory
// file and no log beside it are needed, so it opens in a folder that cannot be written. Null when
// it does not open as our store.
sqlite3* OpenImmutable(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return nullptr;
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
            uri.push_back(static_cast<char>(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    bool fresh = false;
    if (CheckSchema(db, &fresh).problem != OpenProblem::None || fresh) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path path) : path_(std::move(path)) {}

SettingsStore::~SettingsStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    if (db_)
        sqlite3_close_v2(db_);
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<SettingsStore> store(new SettingsStore(file));
    auto attach = [&store](sqlite3* db) {
        int rc = SQLITE_OK;
        std::string error;
        if (store->Attach(db, &rc, &error))
            return OpenOutcome{};
        OpenOutcome failure = Failure(nullptr, rc, "");
        failure.reason = error;
        return failure;
    };

    std::error_code ec;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);

    sqlite3* db = nullptr;
    OpenOutcome outcome = OpenFile(file, &db);
    if (outcome.problem == OpenProblem::None)
        outcome = attach(db);
    if (outcome.problem == OpenProblem::None) {
        if (OpenOutcome probe = ProbeWrite(store->db_); probe.problem != OpenProblem::None) {
            // What the file holds is still read: the reader sees the progress, it is just not saved.
            LogError("settings store: " + file.string() + " " + probe.reason +
                     "; its settings are read, but kept in memory only and will not be saved");
            store->CloseIntoMemory();
        }
        return store;
    }

    if (outcome.problem == OpenProblem::NotOurStore) {
        fs::path movedTo;
        if (MoveAside(file, &movedTo)) {
            LogError("settings store: " + file.string() + " is not a usable store (" +
                     outcome.reason + "); moved aside to " + movedTo.string() +
                     ", starting with an empty store");
            outcome = OpenFile(file, &db);
            if (outcome.problem == OpenProblem::None)
                outcome = attach(db);
            if (outcome.problem == OpenProblem::None)
                return store;
        }
    }
    if (outcome.problem == OpenProblem::Unusable) {
        // The file may still be readable where it cannot be written (a read-only folder): then
        // the reader sees the progress it holds, just nothing is saved.
        if (sqlite3* readOnly = OpenImmutable(file)) {
            int rc = SQLITE_OK;
            std::string error;
            if (store->Attach(readOnly, &rc, &error)) {
                store->CloseIntoMemory();
                LogError("settings store: cannot write " + file.string() + " (" + outcome.reason +
                         "); its settings are read, but kept in memory only and will not be saved");
                return store;
            }
        }
    }
    LogError("settings store: cannot use " + file.string() + " (" + outcome.reason +
             "); settings are kept in memory only and will not be saved");
    store->inMemory_ = true;
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::InMemoryOnly() {
    std::unique_ptr<SettingsStore> store(new SettingsStore(":memory:"));
    store->inMemory_ = true;
    return store;
}

// Takes over the connection, prepares the statements and loads every row. On failure the
// connection is closed.
bool SettingsStore::Attach(sqlite3* db, int* errorCode, std::string* error) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    std::map<std::string, Value> rows;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(select);
        if (rc != SQLITE_ROW)
            break;
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", sqlite3_column_bytes(select, 0));
        auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        std::string kind(kindText ? kindText : "");
        int type = sqlite3_column_type(select, 2);
        bool ok = true;
        if (kind == "int" && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(select, 2);
            ok = v >= INT_MIN && v <= INT_MAX;
            if (ok)
                rows[key] = static_cast<int>(v);
        } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            rows[key] = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (kind == "text" && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
            auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, 2));
            rows[key] = std::string(bytes ? bytes : "", sqlite3_column_bytes(select, 2));
        } else {
            ok = false;
        }
        if (!ok)
            LogWarning("settings store: key \"" + key + "\" holds a value that does not fit its kind \"" +
                       kind + "\"; it reads as absent");
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        *errorCode = rc;
        *error = std::string("reading the rows: ") + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return false;
    }

    rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                            SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                &erase_, nullptr);
    if (rc != SQLITE_OK) {
        // Not a sign of a broken file (our own statements): keep the file where it is.
        *errorCode = SQLITE_CANTOPEN;
        *error = std::string("preparing statements: ") + sqlite3_errmsg(db);
        sqlite3_finalize(upsert_);
        sqlite3_finalize(erase_);
        upsert_ = erase_ = nullptr;
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    committed_ = std::move(rows);
    return true;
}

void SettingsStore::CloseIntoMemory() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    inMemory_ = true;
}

const SettingsStore::Value* SettingsStore::Find(const std::string& key) const {
    if (auto it = pending_.find(key); it != pending_.end())
        return it->second ? &*it->second : nullptr;
    if (clearAll_)
        return nullptr;
    auto it = committed_.find(key);
    return it != committed_.end() ? &it->second : nullptr;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : def;
}

int SettingsStore::GetInt(const std::string& key, int def) const {
    const Value* v = Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

bool SettingsStore::HasKey(const std::string& key) const { return Find(key) != nullptr; }

void SettingsStore::Set(const std::string& key, Value value) { pending_[key] = std::move(value); }

void SettingsStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void SettingsStore::SetInt(const std::string& key, int value) { Set(key, value); }

void SettingsStore::SetFloat(const std::string& key, float value) {
    if (std::isnan(value)) {
        LogError("settings store: refused to store NaN under \"" + key + "\"");
        return;
    }
    Set(key, value);
}

// Deletions reach the file even for keys not in committed_: a row that did not fit its kind is
// not mirrored but must go as well.
void SettingsStore::DeleteKey(const std::string& key) {
    if (clearAll_)
        pending_.erase(key);
    else
        pending_[key] = std::nullopt;
}

void SettingsStore::DeleteAll() {
    pending_.clear();
    clearAll_ = true;
}

bool SettingsStore::Save() {
    if (!HasPendingWrites())
        return true;
    if (db_ && !Commit()) {
        if (!readOnlyFailure_)
            return false;
        // The folder or the file became read-only: retrying five times a second cannot help.
        LogError("settings store: " + path_.string() +
                 " can no longer be written; settings are kept in memory only from now on");
        CloseIntoMemory();
    }
    if (clearAll_)
        committed_.clear();
    for (auto& [key, value] : pending_) {
        if (value)
            committed_[key] = std::move(*value);
        else
            committed_.erase(key);
    }
    pending_.clear();
    clearAll_ = false;
    return true;
}

bool SettingsStore::Commit() {
    readOnlyFailure_ = false;
    int rc = SQLITE_OK;
    if (!Exec(db_, "BEGIN IMMEDIATE", "starting a save of " + path_.string(), &rc)) {
        readOnlyFailure_ = IsReadOnly(rc);
        return false;
    }
    bool ok = !clearAll_ || Exec(db_, "DELETE FROM prefs", "clearing the store");
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        sqlite3_stmt* stmt = it->second ? upsert_ : erase_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto& value = it->second) {
            sqlite3_bind_text(stmt, 2, KindName(*value), -1, SQLITE_STATIC);
            if (auto* i = std::get_if<int>(&*value))
                sqlite3_bind_int(stmt, 3, *i);
            else if (auto* f = std::get_if<float>(&*value))
                sqlite3_bind_double(stmt, 3, *f);
            else {
                auto& s = std::get<std::string>(*value);
                sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            readOnlyFailure_ = IsReadOnly(rc);
            if (!readOnlyFailure_)
                LogError("settings store: writing \"" + key + "\" failed: " + sqlite3_errmsg(db_));
            ok = false;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (ok) {
        ok = Exec(db_, "COMMIT", "committing a save of " + path_.string(), &rc);
        readOnlyFailure_ = !ok && IsReadOnly(rc);
    }
    if (!ok) {
        if (!sqlite3_get_autocommit(db_))
            Exec(db_, "ROLLBACK", "rolling back a failed save");
        if (!readOnlyFailure_)
            LogError("settings store: save failed; " + std::to_string(pending_.size()) +
                     " pending writes are kept for the next save");
    }
    return ok;
}

} // namespace kap
