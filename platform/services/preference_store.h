#pragma once
// The player's saved progress: small named int and float values kept in an SQLite file.
//
// Reads come from an in-memory copy; every write goes straight through to the file as its own
// durable transaction, so a crash or a killed process never loses a write that had returned.
// A damaged or foreign file is kept aside for inspection and replaced by a new empty store, so a
// bad file costs the player their progress but never stops the game from starting. A sound file this
// process may not write (a read-only file or folder) is read and played, with one line saying the run's
// progress cannot be saved.
//
// One store is used from one thread. Two stores (or processes) may open the same file; each sees
// the other's writes only after reopening, since reads come from memory.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace th {

namespace detail {
struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using SqliteDatabase = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;
}  // namespace detail

class PreferenceStore {
public:
    // Opens or creates the store file at `path` (parent folders created). A file that cannot be opened,
    // is not a database, or fails a quick integrity check is moved aside together with its -wal and -shm
    // files under a new name that never overwrites anything (e.g. "prefs.sqlite.damaged-20261223-024955",
    // with "-2", "-3" appended if taken), one error line is logged naming both paths, and a new empty
    // store is created at `path`. It never throws and never crashes for a bad file. A sound file that
    // cannot be written (read-only file or folder) is read as it is, never moved or changed: one error
    // line says so and later writes stay in memory without a line each. If no store can be opened at
    // all, values live in memory for this run and every write logs an error.
    explicit PreferenceStore(std::string path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int32_t getInt(const std::string& key) const;  // 0 when absent, or when the key holds a float
    float getFloat(const std::string& key) const;  // 0.0f when absent, or when the key holds an integer
    void setInt(const std::string& key, int32_t value);
    void setFloat(const std::string& key, float value);
    bool hasKey(const std::string& key) const;  // either type
    void clear();                               // removes every key
    const std::string& path() const;
    bool saving() const;       // false when writes of this run cannot reach the file
    int failedWrites() const;  // writes (and clears) of this run that did not reach the file

    // $XDG_DATA_HOME/trailhaul/prefs.sqlite, falling back to $HOME/.local/share/trailhaul/prefs.sqlite.
    static std::string defaultPath();

private:
    using Value = std::variant<int32_t, float>;
    using Values = std::unordered_map<std::string, Value>;

    void open();
    void write(const std::string& key, Value value);

    std::string path_;
    Values values_;
    bool readOnly_ = false;  // the file is only read: writes stay in memory, the player told once
    int failedWrites_ = 0;
    // The statements are declared after the database so they are finalized before it closes.
    // All three are empty when no store file could be opened.
    detail::SqliteDatabase db_;
    detail::SqliteStatement upsert_;
    detail::SqliteStatement deleteAll_;
};

}  // namespace th
