#include "platform/services/preference_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

#include "platform/core/log.h"

namespace th {

// close_v2 waits for any statement still alive, so the order handles are released in never matters.
void detail::SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void detail::SqliteFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

namespace {

namespace fs = std::filesystem;
using detail::SqliteDatabase;
using detail::SqliteStatement;
using Value = std::variant<int32_t, float>;
using Values = std::unordered_map<std::string, Value>;

// A second process holding the write lock (another copy of the game, a backup tool) gets this long
// before a write gives up.
constexpr int busyTimeoutMs = 5000;

constexpr const char* intKind = "int";
constexpr const char* floatKind = "float";

// WITHOUT ROWID keeps each preference in a single b-tree keyed by name. `value` has no declared
// type, so SQLite stores ints as INTEGER and floats as REAL exactly as bound.
constexpr const char* createTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* upsertSql = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)";
constexpr const char* deleteAllSql = "DELETE FROM prefs";
constexpr const char* selectAllSql = "SELECT key, kind, value FROM prefs";

struct ColumnShape {
    const char* name;
    const char* declaredType;
    bool primaryKey;
};
constexpr ColumnShape prefsColumns[] = {{"key", "TEXT", true}, {"kind", "TEXT", false}, {"value", "", false}};

// What became of one attempt to open the file, or of one step of it.
enum class Outcome {
    Ready,        // sound so far
    Damaged,      // the file is not a usable store of ours; keep it aside and start again
    Unavailable,  // nothing known to be wrong with the file (locked, disk trouble, no folder)
};

struct Verdict {
    Outcome outcome = Outcome::Ready;
    std::string problem;  // why it is not Ready
};

struct Attempt {
    Verdict verdict;
    bool readOnly = false;  // opened for reading only: nothing is checked or changed for writes
    SqliteDatabase db;
    SqliteStatement upsert;
    SqliteStatement deleteAll;
    Values values;
};

bool pathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

// Errors that say something about the moment (locks, memory, the disk) rather than the file's content.
// Such a file is left alone: it may be perfectly good next run.
Outcome classify(int rc, const std::string& path) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
        case SQLITE_READONLY:
            return Outcome::Unavailable;
        case SQLITE_CANTOPEN:
            // A folder or device given as the path is a mistake of the caller, never ours to move.
            return isRegularFile(path) ? Outcome::Damaged : Outcome::Unavailable;
        default:
            return Outcome::Damaged;
    }
}

Verdict sqliteFailure(int rc, sqlite3* db, const std::string& path) {
    return {classify(rc, path), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

SqliteStatement prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return SqliteStatement(raw);
}

// Runs a statement that yields at most one text value; `out` is left empty when it yields none.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    int rc = SQLITE_OK;
    SqliteStatement statement = prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(statement.get(), 0)) out = reinterpret_cast<const char*>(text);
        rc = SQLITE_DONE;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int queryCount(sqlite3* db, const char* sql, int64_t& count) {
    std::string text;
    int rc = queryText(db, sql, text);
    count = rc == SQLITE_OK ? std::strtoll(text.c_str(), nullptr, 10) : 0;
    return rc;
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// quick_check walks every page of every b-tree; its first line is "ok" only for a sound file.
// This is also the first read of the file, so it is where "not a database" shows up.
Verdict checkIntegrity(sqlite3* db, const std::string& path) {
    std::string result;
    int rc = queryText(db, "PRAGMA quick_check(1)", result);
    if (rc != SQLITE_OK) return sqliteFailure(rc, db, path);
    if (result != "ok") return {Outcome::Damaged, "integrity check failed: " + oneLine(result)};
    return {};
}

enum class Schema { Empty, Ours, Foreign };

bool columnMatches(sqlite3* db, const ColumnShape& column) {
    const char* declaredType = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    int rc = sqlite3_table_column_metadata(db, "main", "prefs", column.name, &declaredType, &collation, &notNull,
                                           &primaryKey, &autoIncrement);
    if (rc != SQLITE_OK) return false;
    // Keys must compare byte for byte: "Truck" and "truck" are two preferences.
    return sqlite3_stricmp(declaredType ? declaredType : "", column.declaredType) == 0 &&
           sqlite3_stricmp(collation ? collation : "", "BINARY") == 0 && notNull == 1 &&
           (primaryKey != 0) == column.primaryKey;
}

// A file with no tables at all is a new store. One whose prefs table has exactly our columns is ours,
// whatever else it holds. Anything else belongs to someone else.
int inspectSchema(sqlite3* db, Schema& schema) {
    int64_t objects = 0;
    int rc = queryCount(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) return rc;
    if (objects == 0) {
        schema = Schema::Empty;
        return SQLITE_OK;
    }
    int64_t columns = 0;
    rc = queryCount(db, "SELECT count(*) FROM pragma_table_info('prefs')", columns);
    if (rc != SQLITE_OK) return rc;
    bool ours = columns == static_cast<int64_t>(std::size(prefsColumns));
    for (const ColumnShape& column : prefsColumns) ours = ours && columnMatches(db, column);
    schema = ours ? Schema::Ours : Schema::Foreign;
    return SQLITE_OK;
}

// Only after the file has passed its checks, because switching to WAL rewrites the file header.
int prepareForWrites(sqlite3* db, const std::string& path, Schema schema) {
    std::string mode;
    int rc = queryText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return rc;
    // A read-only file stays in its old mode; reads still work and each write reports its failure.
    if (sqlite3_stricmp(mode.c_str(), "wal") != 0) logInfo("preference store " + path + " stays in " + mode + " journal mode");
    // FULL makes each commit reach the disk before the write returns, surviving power loss too.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK || schema != Schema::Empty) return rc;
    return sqlite3_exec(db, createTable, nullptr, nullptr, nullptr);
}

// Reads one stored row into `values`; false for a row this game could not have written.
bool loadRow(sqlite3_stmt* row, Values& values) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_TEXT) return false;
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    int valueType = sqlite3_column_type(row, 2);
    if (kind == intKind && valueType == SQLITE_INTEGER) {
        int64_t stored = sqlite3_column_int64(row, 2);
        if (stored < std::numeric_limits<int32_t>::min() || stored > std::numeric_limits<int32_t>::max()) return false;
        values[key] = static_cast<int32_t>(stored);
        return true;
    }
    if (kind == floatKind && valueType == SQLITE_FLOAT) {
        double stored = sqlite3_column_double(row, 2);
        if (std::isfinite(stored) && std::fabs(stored) > FLT_MAX) return false;
        values[key] = static_cast<float>(stored);
        return true;
    }
    return false;
}

Verdict loadValues(sqlite3* db, const std::string& path, Values& values) {
    int rc = SQLITE_OK;
    SqliteStatement select = prepare(db, selectAllSql, rc);
    if (rc != SQLITE_OK) return sqliteFailure(rc, db, path);
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        if (!loadRow(select.get(), values)) return {Outcome::Damaged, "a stored preference is malformed"};
    }
    if (rc != SQLITE_DONE) return sqliteFailure(rc, db, path);
    return {};
}

// Everything after the file is open: checks, then (only for a sound file) set-up and loading. A file
// opened read-only is only read: an empty one stays without a table and loads nothing.
Verdict checkAndLoad(Attempt& attempt, const std::string& path) {
    sqlite3* db = attempt.db.get();
    Verdict verdict = checkIntegrity(db, path);
    if (verdict.outcome != Outcome::Ready) return verdict;

    Schema schema = Schema::Foreign;
    int rc = inspectSchema(db, schema);
    if (rc != SQLITE_OK) return sqliteFailure(rc, db, path);
    if (schema == Schema::Foreign) return {Outcome::Damaged, "it holds no preference table of this game"};
    if (attempt.readOnly) return schema == Schema::Empty ? Verdict{} : loadValues(db, path, attempt.values);

    rc = prepareForWrites(db, path, schema);
    if (rc != SQLITE_OK) return sqliteFailure(rc, db, path);
    attempt.upsert = prepare(db, upsertSql, rc);
    if (rc == SQLITE_OK) attempt.deleteAll = prepare(db, deleteAllSql, rc);
    if (rc != SQLITE_OK) return sqliteFailure(rc, db, path);
    return loadValues(db, path, attempt.values);
}

// Opens, checks and loads the file at `path`, changing nothing in it unless it proves to be a sound
// store of ours (or an empty file), so a damaged file can be kept aside exactly as it was found.
Attempt attemptOpen(const std::string& path) {
    Attempt attempt;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    attempt.db.reset(raw);
    if (rc != SQLITE_OK) {
        attempt.verdict = sqliteFailure(rc, raw, path);
        return attempt;
    }
    // SQLite quietly falls back to reading a file it may not write.
    attempt.readOnly = sqlite3_db_readonly(raw, "main") == 1;
    // Closing would otherwise checkpoint a damaged file's -wal into it; switched back on once sound.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    attempt.verdict = checkAndLoad(attempt, path);
    if (attempt.verdict.outcome == Outcome::Ready) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return attempt;
}

std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

bool holdsNothing(const std::string& path) {
    std::error_code ec;
    return !pathExists(path) || (isRegularFile(path) && fs::file_size(path, ec) == 0 && !ec);
}

// Reads the file at `path` without writing anything next to it. A WAL store normally needs its -wal
// and -shm made beside it, which a read-only folder refuses; with no -wal content the file alone is
// the whole store, so it is read as immutable. A -wal with content must be read with the file (it
// holds the latest writes), which works as long as its -shm is there too.
Attempt attemptReadOnly(const std::string& path) {
    Attempt attempt;
    attempt.readOnly = true;
    std::string uri = fileUri(path) + "?mode=ro";
    if (holdsNothing(path + "-wal")) uri += "&immutable=1";
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    attempt.db.reset(raw);
    if (rc != SQLITE_OK) {
        attempt.verdict = sqliteFailure(rc, raw, path);
        return attempt;
    }
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    attempt.verdict = checkAndLoad(attempt, path);
    // A -wal whose -shm cannot be made says nothing against the file.
    if (attempt.verdict.outcome == Outcome::Damaged && (sqlite3_extended_errcode(raw) & 0xff) == SQLITE_CANTOPEN)
        attempt.verdict.outcome = Outcome::Unavailable;
    return attempt;
}

// Why this process could not write the store file at `path` or make its -wal and -shm beside it;
// empty when it can (or when there is no file yet, which the read-write open reports on its own).
std::string whyNotWritable(const std::string& path) {
    if (!isRegularFile(path)) return {};
    auto refusal = [](const char* what, int error) {
        return std::string(what) + (error == EROFS ? " is on a read-only disk" : " is read-only");
    };
    if (access(path.c_str(), W_OK) != 0) return refusal("the file", errno);
    fs::path folder = fs::path(path).parent_path();
    if (access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) return refusal("its folder", errno);
    return {};
}

// Renames without ever replacing an existing file. Falls back to link-and-unlink where the file
// system lacks the atomic no-replace rename.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    return unlink(from.c_str()) == 0 ? 0 : errno;
}

std::string timestampUtc() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

struct KeptAside {
    bool ok = false;
    std::string keptPath;
    std::string problem;
};

// Moves the store file and its -wal and -shm companions to a fresh name next to it. The companions
// must go too: left behind, they would be read as part of the new store.
KeptAside keepAside(const std::string& path) {
    const std::string base = path + ".damaged-" + timestampUtc();
    KeptAside result;
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::string candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (pathExists(candidate) || pathExists(candidate + "-wal") || pathExists(candidate + "-shm")) continue;
        int error = renameNoReplace(path, candidate);
        if (error == EEXIST) continue;
        if (error != 0) {
            result.problem = std::strerror(error);
            return result;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            if (!pathExists(path + suffix)) continue;
            error = renameNoReplace(path + suffix, candidate + suffix);
            if (error != 0) {
                result.problem = "kept it as " + candidate + " but could not move " + path + suffix + ": " +
                                 std::strerror(error);
                return result;
            }
        }
        result.ok = true;
        result.keptPath = candidate;
        return result;
    }
    result.problem = "no free name next to it";
    return result;
}

// Room a commit may still need: a few WAL frames, with ample margin.
constexpr uintmax_t commitRoom = 1 << 20;

// Why a write failed. One that found no room reads the same whatever refused it (a full disk, a quota
// or a file size limit); SQLite reports the last two as a bare I/O error, so the limits are looked at.
std::string writeFailure(sqlite3* db, const std::string& path) {
    const std::string noRoom = "no room left to save it";
    int rc = sqlite3_extended_errcode(db);
    if ((rc & 0xff) == SQLITE_FULL) return noRoom + " (the disk is full)";
    if (rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_TRUNCATE || rc == SQLITE_IOERR_FSYNC) {
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            for (const std::string& file : {path, path + "-wal"}) {
                std::error_code ec;
                uintmax_t size = fs::file_size(file, ec);
                if (!ec && size + commitRoom > limit.rlim_cur) return noRoom + " (the file size limit is reached)";
            }
        }
        struct statvfs disk {};
        std::string folder = fs::path(path).parent_path().string();
        if (statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 &&
            static_cast<uintmax_t>(disk.f_bavail) * disk.f_frsize < commitRoom)
            return noRoom + " (the disk is full)";
    }
    return sqlite3_errmsg(db);
}

void logNotSaved(const std::string& key, const std::string& path, const std::string& why) {
    logError("could not save preference '" + key + "' to " + path + ": " + why + "; keeping it for this run only");
}

const char* homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir && *user->pw_dir ? user->pw_dir : ".";
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) { open(); }

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::open() {
    std::error_code ec;
    fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);

    const std::string memoryOnly = "; progress is kept in memory for this run only";
    // A store this process may not write is only read: it is the player's progress all the same, and
    // never taken for a damaged one (it could be neither moved aside nor replaced anyway).
    std::string notWritable = whyNotWritable(path_);
    Attempt attempt = notWritable.empty() ? attemptOpen(path_) : attemptReadOnly(path_);
    if (!notWritable.empty() && attempt.verdict.outcome == Outcome::Unavailable) {
        logError("could not read preference store " + path_ + " (" + notWritable + "): " + attempt.verdict.problem +
                 memoryOnly);
        readOnly_ = true;
        return;
    }
    if (attempt.verdict.outcome == Outcome::Damaged) {
        const std::string damage = "preference store " + path_ + " is damaged (" + attempt.verdict.problem + ")";
        attempt = Attempt{};  // closes the damaged file before it is moved
        KeptAside kept = keepAside(path_);
        if (!kept.ok) {
            logError(damage + " and could not be moved aside: " + kept.problem + memoryOnly);
            readOnly_ = !notWritable.empty();  // in a place it cannot write, that one line says it all
            return;
        }
        attempt = attemptOpen(path_);
        if (attempt.verdict.outcome != Outcome::Ready) {
            logError(damage + "; kept it as " + kept.keptPath + " but could not start a new store: " +
                     attempt.verdict.problem + memoryOnly);
            return;
        }
        logError(damage + "; kept it as " + kept.keptPath + " and started a new empty store");
    } else if (attempt.verdict.outcome == Outcome::Unavailable) {
        logError("could not open preference store " + path_ + ": " + attempt.verdict.problem + memoryOnly);
        return;
    }
    values_ = std::move(attempt.values);
    if (attempt.readOnly) {
        // Told once: every write of the run would fail the same way.
        logError("preference store " + path_ + " can be read but not written (" +
                 (notWritable.empty() ? std::string("the file is read-only") : notWritable) +
                 "); this run's progress cannot be saved");
        readOnly_ = true;
        return;
    }
    db_ = std::move(attempt.db);
    upsert_ = std::move(attempt.upsert);
    deleteAll_ = std::move(attempt.deleteAll);
}

int32_t PreferenceStore::getInt(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return 0;
    const int32_t* value = std::get_if<int32_t>(&found->second);
    return value ? *value : 0;
}

float PreferenceStore::getFloat(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return 0.0f;
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : 0.0f;
}

bool PreferenceStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::setInt(const std::string& key, int32_t value) { write(key, value); }

void PreferenceStore::setFloat(const std::string& key, float value) { write(key, value); }

void PreferenceStore::write(const std::string& key, Value value) {
    values_[key] = value;
    if (readOnly_) {
        ++failedWrites_;  // the player was told when the store opened
        return;
    }
    if (!upsert_) {
        ++failedWrites_;
        logNotSaved(key, path_, "no store is open");
        return;
    }
    sqlite3_stmt* statement = upsert_.get();
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int32_t* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_text(statement, 2, intKind, -1, SQLITE_STATIC);
        sqlite3_bind_int64(statement, 3, *number);
    } else {
        float real = std::get<float>(value);
        if (std::isnan(real)) {
            // SQLite turns NaN into NULL, so there is nothing faithful to store.
            sqlite3_clear_bindings(statement);
            ++failedWrites_;
            logNotSaved(key, path_, "the value is not a number");
            return;
        }
        sqlite3_bind_text(statement, 2, floatKind, -1, SQLITE_STATIC);
        sqlite3_bind_double(statement, 3, static_cast<double>(real));
    }
    if (sqlite3_step(statement) != SQLITE_DONE) {
        ++failedWrites_;
        logNotSaved(key, path_, writeFailure(db_.get(), path_));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void PreferenceStore::clear() {
    values_.clear();
    if (readOnly_) {
        ++failedWrites_;
        return;
    }
    if (!deleteAll_) {
        ++failedWrites_;
        logError("could not clear preference store " + path_ + ": no store is open");
        return;
    }
    if (sqlite3_step(deleteAll_.get()) != SQLITE_DONE) {
        ++failedWrites_;
        logError("could not clear preference store " + path_ + ": " + writeFailure(db_.get(), path_));
    }
    sqlite3_reset(deleteAll_.get());
}

const std::string& PreferenceStore::path() const { return path_; }

bool PreferenceStore::saving() const { return !readOnly_ && upsert_ != nullptr; }

int PreferenceStore::failedWrites() const { return failedWrites_; }

std::string PreferenceStore::defaultPath() {
    // Relative XDG_DATA_HOME values are to be ignored, like unset ones.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    fs::path base = dataHome && dataHome[0] == '/' ? fs::path(dataHome) : fs::path(homeFolder()) / ".local" / "share";
    return (base / "trailhaul" / "prefs.sqlite").string();
}

}  // namespace th
