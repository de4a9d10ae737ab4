/*
 * Runs PreferenceStore against real SQLite files and checks values both in the store that wrote
 * them and in one opened afterwards, which can only know what reached the disk. The store tests
 * work in a temporary folder of their own and take a log serial before a step, so they can count
 * the errors that step caused. Damaged and read-only files are table-driven: a `make` function
 * prepares the path and one test body checks every row. Work that would harm the test process,
 * such as size limits, dropped rights or being killed, happens in forked children that report
 * through a pipe.
 */
#include "platform/services/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "tests/test_support.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test::errorsSince;

// A file that cannot be opened gives an empty string, just like an empty file, which is why
// holdsBytes checks that the path exists before comparing.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Compares a file with expected bytes without printing binary content on failure.
::testing::AssertionResult holdsBytes(const fs::path& path, const std::string& expected) {
    if (!fs::exists(path)) return ::testing::AssertionFailure() << path << " does not exist";
    std::string actual = readBytes(path);
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " holds " << actual.size() << " bytes that differ from the "
                                         << expected.size() << " expected";
}

// Truncating first means that a shorter content leaves no tail of the old one behind, which
// makeTruncatedStore depends on.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fixed seed gives the same bytes in each run, and different seeds make files that can be told
// apart when one is moved or mixed up.
std::string randomBytes(size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

// Runs SQL on a plain connection, for files this game did not write. With `leaveWal` a WAL-mode
// file keeps its changes in the -wal, as after a crash.
void runSql(const fs::path& path, const std::string& sql, bool leaveWal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // SQLite normally copies the -wal into the main file and deletes it when the last connection
    // closes; this setting turns that off for this connection.
    if (leaveWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message is copied before it is freed, and the result is asserted only after the close,
    // so failing SQL does not leave the connection open.
    std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Built by appending: GCC 12 gives a false -Wrestrict warning for a string literal plus std::to_string.
std::string numberedKey(const char* prefix, int64_t number) {
    std::string key = prefix;
    key += std::to_string(number);
    return key;
}

// Compares bits because == would accept 0.0f for -0.0f, and the round trip must keep the sign of
// zero.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A pipe may hand over fewer bytes than asked for, so reading goes on until `size` is used up. An
// interrupted read is tried again; the end of the stream gives false, even when part of the record
// has arrived.
bool readExactly(int fd, void* buffer, size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Runs `work` in a forked child, for what only a child can bear (a file size limit, a dropped user),
// and brings back the plain record it filled in; false when the child died before sending it.
template <class Report, class Work>
bool reportFromChild(Work work, Report& report) {
    // The record crosses the pipe as raw bytes, so Report must hold plain values only: a
    // std::string or a pointer would mean nothing in the parent. This is why the tests put counts,
    // flags and char arrays in it.
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(fds[0]);
        Report made{};
        work(made);
        const bool sent = write(fds[1], &made, sizeof made) == static_cast<ssize_t>(sizeof made);
        // Leaving with _exit skips exit handlers and static destructors, so the child never runs
        // on into the rest of the test program. Objects local to `work` have already been
        // destroyed by then.
        _exit(sent ? 0 : 1);
    }
    // The parent must give up its own write end, or a child that died early would leave the read
    // below waiting for an end of stream that never comes.
    close(fds[1]);
    report = Report{};
    const bool received = readExactly(fds[0], &report, sizeof report);
    close(fds[0]);
    int status = 0;
    // waitpid stands first so that the child is reaped even when its record did not arrive in
    // full.
    return waitpid(child, &status, 0) == child && received;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::get().setEcho(false);
        // mkdtemp writes the unique name over the six X's in place, so it needs this string's own
        // buffer rather than a constant.
        std::string pattern = (fs::temp_directory_path() / "trailhaul-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ / "prefs.sqlite";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Files next to the store named as kept-aside damaged stores: "prefs.sqlite.damaged-YYYYMMDD-HHMMSS",
    // optionally followed by "-N". Their -wal and -shm companions are not counted.
    static bool isKeptName(const std::string& name) {
        const std::string prefix = "prefs.sqlite.damaged-";
        if (name.rfind(prefix, 0) != 0) return false;
        std::string rest = name.substr(prefix.size());
        auto digits = [](const std::string& text) {
            return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        // The time stamp takes 8 + 1 + 6 = 15 characters. What follows may be nothing or a number:
        // "-2" passes, while "-wal" and "-shm" fail because their letters are not digits, which
        // keeps the companions out of the count.
        if (rest.size() < 15 || !digits(rest.substr(0, 8)) || rest[8] != '-' || !digits(rest.substr(9, 6))) return false;
        rest = rest.substr(15);
        return rest.empty() || (rest[0] == '-' && digits(rest.substr(1)));
    }
    // The folder is listed in no particular order, so a test that expects several kept files must
    // sort out itself which is which.
    std::vector<fs::path> keptFiles() const {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (isKeptName(entry.path().filename().string())) kept.push_back(entry.path());
        return kept;
    }

    fs::path dir_;
    fs::path path_;
};

TEST_F(PreferenceStoreTest, NewStoreCreatesFoldersAndReadsAbsentKeysAsZero) {
    // Neither "save" nor "slot" exists yet, so the store has to make both folders before SQLite
    // can create the file.
    fs::path nested = dir_ / "save" / "slot" / "prefs.sqlite";
    size_t serial = Log::get().nextSerial();
    PreferenceStore store(nested.string());

    EXPECT_EQ(store.path(), nested.string());
    EXPECT_TRUE(fs::is_regular_file(nested));
    // An absent key reads the same as a stored zero; only hasKey tells the two apart.
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getFloat("missing"), 0.0f);
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_TRUE(errorsSince(serial).empty());
}

TEST_F(PreferenceStoreTest, EmptyFileIsTakenAsNewStore) {
    // SQLite itself accepts a file of zero length as an empty database, so this must not be
    // treated as damage: no error and nothing kept aside.
    writeBytes(path_, "");
    size_t serial = Log::get().nextSerial();
    {
        PreferenceStore store(path_.string());
        store.setInt("coins", 40);
    }
    EXPECT_TRUE(errorsSince(serial).empty());
    EXPECT_TRUE(keptFiles().empty());
    EXPECT_EQ(PreferenceStore(path_.string()).getInt("coins"), 40);
}

TEST_F(PreferenceStoreTest, KeysCompareExactly) {
    // The keys differ only in case, in a space at either end or in a letter outside ASCII, and the
    // empty string is a key too. With a value of its own for each, two keys that fell together
    // would show as a wrong number.
    const std::vector<std::pair<std::string, int32_t>> keys = {
        {"Truck", 1}, {"truck", 2}, {"TRUCK", 3}, {"truck ", 4}, {" truck", 5}, {"trück", 6}, {"", 7}};
    {
        PreferenceStore store(path_.string());
        for (const auto& [key, value] : keys) store.setInt(key, value);
    }
    PreferenceStore reopened(path_.string());
    for (const auto& [key, value] : keys) EXPECT_EQ(reopened.getInt(key), value) << "key '" << key << "'";
    EXPECT_FALSE(reopened.hasKey("tRuck"));
    EXPECT_FALSE(reopened.hasKey("truck\t"));
}

TEST_F(PreferenceStoreTest, ValuesRoundTripExactlyInMemoryAndAcrossReopen) {
    const std::vector<int32_t> ints = {0, 1, -1, 250000, std::numeric_limits<int32_t>::max(),
                                       std::numeric_limits<int32_t>::min()};
    // These are the values a detour through decimal text or a careless cast would spoil: fractions
    // with no exact binary form, negative zero, the smallest denormal, the limits and both
    // infinities.
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       1.0f / 3.0f,
                                       3.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    auto check = [&](const PreferenceStore& store, const char* when) {
        for (size_t i = 0; i < ints.size(); ++i)
            EXPECT_EQ(store.getInt(numberedKey("i", i)), ints[i]) << when << ", int " << ints[i];
        for (size_t i = 0; i < floats.size(); ++i) {
            float got = store.getFloat(numberedKey("f", i));
            EXPECT_TRUE(sameBits(got, floats[i])) << when << ", float " << floats[i] << " came back as " << got;
        }
    };
    size_t serial = Log::get().nextSerial();
    {
        PreferenceStore store(path_.string());
        for (size_t i = 0; i < ints.size(); ++i) store.setInt(numberedKey("i", i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) store.setFloat(numberedKey("f", i), floats[i]);
        check(store, "same run");
    }
    // The writing store was closed at the end of the block above, so these values can only come
    // from the file.
    check(PreferenceStore(path_.string()), "after reopen");
    EXPECT_TRUE(errorsSince(serial).empty());
}

TEST_F(PreferenceStoreTest, NotANumberIsReportedAndNeverReachesTheFile) {
    size_t serial = Log::get().nextSerial();
    {
        PreferenceStore store(path_.string());
        store.setFloat("grip", 0.5f);
        // SQLite turns a NaN bound as a number into NULL, so it could not come back as what was
        // set. The store refuses it for the file, and the earlier 0.5 is what a later run finds.
        store.setFloat("grip", std::numeric_limits<float>::quiet_NaN());
        EXPECT_TRUE(std::isnan(store.getFloat("grip")));  // the run goes on with what it was given
    }
    std::vector<std::string> errors = errorsSince(serial);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("grip"));

    serial = Log::get().nextSerial();
    PreferenceStore reopened(path_.string());
    EXPECT_EQ(reopened.getFloat("grip"), 0.5f);
    EXPECT_TRUE(errorsSince(serial).empty());
    EXPECT_TRUE(keptFiles().empty());
}

TEST_F(PreferenceStoreTest, KeyHoldsOneTypeAndAWriteReplacesIt) {
    PreferenceStore store(path_.string());
    store.setInt("wheels", 6);
    store.setFloat("fuel", 0.75f);

    EXPECT_TRUE(store.hasKey("wheels"));
    EXPECT_TRUE(store.hasKey("fuel"));
    EXPECT_EQ(store.getFloat("wheels"), 0.0f);  // an int is not readable as a float
    EXPECT_EQ(store.getInt("fuel"), 0);         // nor a float as an int

    // The type changes in both directions, so the check must find the old type gone: "wheels" then
    // reads 0 as an int and 2.5 as a float.
    store.setFloat("wheels", 2.5f);  // int -> float
    store.setInt("fuel", 9);         // float -> int
    store.setInt("fuel", 10);        // same type, new value
    auto check = [](const PreferenceStore& s, const char* when) {
        EXPECT_EQ(s.getInt("wheels"), 0) << when;
        EXPECT_EQ(s.getFloat("wheels"), 2.5f) << when;
        EXPECT_EQ(s.getInt("fuel"), 10) << when;
        EXPECT_EQ(s.getFloat("fuel"), 0.0f) << when;
    };
    check(store, "same run");
    // `store` is still open here, so this second connection sees only what has been committed,
    // without the help of a tidy close.
    check(PreferenceStore(path_.string()), "after reopen");
}

TEST_F(PreferenceStoreTest, ClearRemovesEveryKeyForGood) {
    {
        PreferenceStore store(path_.string());
        store.setInt("level", 4);
        store.setFloat("best", 81.5f);
        store.clear();
        EXPECT_FALSE(store.hasKey("level"));
        EXPECT_FALSE(store.hasKey("best"));
        // A write after the clear shows that the store stays usable and that the clearing does not
        // swallow later values.
        store.setInt("after", 1);
    }
    PreferenceStore reopened(path_.string());
    EXPECT_FALSE(reopened.hasKey("level"));
    EXPECT_FALSE(reopened.hasKey("best"));
    EXPECT_EQ(reopened.getInt("after"), 1);
}

// Ways a file at the store's path can be unusable, each written by `make`.
struct DamageCase {
    const char* name;
    // Called with the store's path before any store is opened there. It may use fatal assertions,
    // so the test has to look for a failure after the call.
    std::function<void(const fs::path&)> make;
};

// Without this GoogleTest would print the parameter as raw bytes. It finds the function through
// the type's namespace, so the two must stay together.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

void makeRandomBytes(const fs::path& path) { writeBytes(path, randomBytes(8192, 7)); }

void makeTruncatedStore(const fs::path& path) {
    {
        PreferenceStore store(path.string());
        // Long keys spread the table over many pages, so cutting the file loses some of them.
        for (int i = 0; i < 300; ++i) store.setInt(std::string(150, 'k') + std::to_string(i), i);
    }
    // The bytes are read only after the block has closed the store, so that the main file holds
    // the rows.
    std::string bytes = readBytes(path);
    // 300 keys of 150 characters are 45000 bytes of text, about 11 pages of 4096, so more than 8
    // pages can be relied on. Cutting the file in half then loses whole pages.
    ASSERT_GT(bytes.size(), 8u * 4096u);
    writeBytes(path, bytes.substr(0, bytes.size() / 2));
}

// Readable, but the integrity check finds the header's count of free pages wrong.
void makeStoreWithWrongFreePageCount(const fs::path& path) {
    {
        PreferenceStore store(path.string());
        for (int i = 0; i < 300; ++i) store.setInt(std::string(150, 'k') + std::to_string(i), i);
        // Clearing the large table hands its pages to the file's free list, which makes the count
        // that is falsified below greater than zero.
        store.clear();
        store.setInt("still_readable", 1);
    }
    std::string bytes = readBytes(path);
    ASSERT_GT(bytes.size(), 40u);
    auto& freePages = reinterpret_cast<unsigned char&>(bytes[39]);  // low byte of the big-endian count
    ASSERT_GT(freePages, 0u);
    // Adding 3 always changes the byte, even when it wraps: 10 becomes 13 and 254 becomes 1. The
    // rest of the file stays as SQLite wrote it.
    freePages = static_cast<unsigned char>(freePages + 3);
    writeBytes(path, bytes);
}

void makeForeignPrefsTable(const fs::path& path) {
    // The table has the name the store uses but other columns, so finding a `prefs` table is not
    // enough to accept the file.
    runSql(path, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('volume', x'01');");
}

void makeForeignTableInWal(const fs::path& path) {
    runSql(path, "PRAGMA journal_mode=WAL; CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', 1);",
           true);
    // Makes sure that the changes really stayed in the -wal; had they been merged, this case would
    // only repeat the plain foreign table.
    ASSERT_GT(fs::file_size(path.string() + "-wal"), 0u);
}

void makeRandomBytesWithCompanions(const fs::path& path) {
    // Each of the three files gets its own seed and size, so a companion that was mixed up with
    // another would not match.
    writeBytes(path, randomBytes(4096, 1));
    writeBytes(path.string() + "-wal", randomBytes(3000, 2));
    writeBytes(path.string() + "-shm", randomBytes(32768, 3));
}

void makeCaseBlindKeys(const fs::path& path) {
    // The columns are named as in a usable store, but NOCASE makes "Truck" and "truck" one row,
    // which breaks the exact comparison of keys that KeysCompareExactly asks for.
    runSql(path,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, kind TEXT NOT NULL, value NOT NULL)"
           " WITHOUT ROWID; INSERT INTO prefs VALUES ('coins', 'int', 5);");
}

void makeOtherAppsDatabase(const fs::path& path) {
    // A sound database without a `prefs` table belongs to some other program. The store must move
    // it aside whole rather than add its own table to it.
    runSql(path, "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('ana', 10);");
}

void makeMalformedRow(const fs::path& path) {
    { PreferenceStore store(path.string()); }
    // The store makes its own table first, so the only thing wrong is one row whose kind says int
    // while its value is text.
    runSql(path, "INSERT INTO prefs VALUES ('coins', 'int', 'lots');");
}

class DamagedStoreTest : public PreferenceStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsKeptAsideIntactAndReplacedByWorkingStore) {
    GetParam().make(path_);
    // A fatal assertion inside `make` leaves only that function, so the test must stop here itself
    // before it works on a half-made file.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const fs::path wal = path_.string() + "-wal", shm = path_.string() + "-shm";
    // The contents are taken before the store first opens the path, since afterwards the file
    // there is already the replacement.
    const std::string original = readBytes(path_);
    const std::optional<std::string> originalWal = fs::exists(wal) ? std::optional(readBytes(wal)) : std::nullopt;
    const bool hadShm = fs::exists(shm);

    size_t serial = Log::get().nextSerial();
    {
        PreferenceStore store(path_.string());
        // Some of the damaged files do hold a "coins" row, so this also shows that nothing is
        // carried over from a file that was set aside.
        EXPECT_FALSE(store.hasKey("coins"));
        store.setInt("coins", 12);
        store.setFloat("odometer", 1520.5f);
    }

    std::vector<fs::path> kept = keptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(holdsBytes(kept[0], original));
    if (originalWal) {
        EXPECT_TRUE(holdsBytes(kept[0].string() + "-wal", *originalWal));
        // The old -wal has to leave with its database: if it stayed under the same name, it would
        // lie beside a new file it does not belong to.
        EXPECT_FALSE(holdsBytes(wal, *originalWal)) << "the old -wal was left for the new store";
    }
    // The -shm is only an index SQLite rebuilds from the -wal, and opening the file refreshes it, so
    // it must move along but its bytes are not evidence.
    if (hadShm) {
        EXPECT_TRUE(fs::exists(kept[0].string() + "-shm"));
    }

    std::vector<std::string> errors = errorsSince(serial);
    // One line must tell the whole story, naming both the store's path and the place where the old
    // file now lies.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(path_.string()));
    EXPECT_THAT(errors[0], HasSubstr(kept[0].string()));

    serial = Log::get().nextSerial();
    PreferenceStore reopened(path_.string());
    EXPECT_EQ(reopened.getInt("coins"), 12);
    EXPECT_EQ(reopened.getFloat("odometer"), 1520.5f);
    EXPECT_TRUE(errorsSince(serial).empty());
    // Still one kept file: the replacement opened as a sound store and was not itself set aside.
    EXPECT_EQ(keptFiles().size(), 1u);
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest,
                         ::testing::Values(DamageCase{"RandomBytes", makeRandomBytes},
                                           DamageCase{"RandomBytesWithCompanions", makeRandomBytesWithCompanions},
                                           DamageCase{"TruncatedStore", makeTruncatedStore},
                                           DamageCase{"WrongFreePageCount", makeStoreWithWrongFreePageCount},
                                           DamageCase{"ForeignPrefsTable", makeForeignPrefsTable},
                                           DamageCase{"ForeignTableInWal", makeForeignTableInWal},
                                           DamageCase{"CaseBlindKeys", makeCaseBlindKeys},
                                           DamageCase{"OtherAppsDatabase", makeOtherAppsDatabase},
                                           DamageCase{"MalformedRow", makeMalformedRow}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PreferenceStoreTest, SecondDamageNeverOverwritesTheFirstKeptFile) {
    // The sizes differ as well as the bytes, so the two kept files cannot be taken for each other.
    const std::string first = randomBytes(5000, 11), second = randomBytes(6000, 12);
    writeBytes(path_, first);
    { PreferenceStore store(path_.string()); }
    writeBytes(path_, second);  // damaged again within the same second
    { PreferenceStore store(path_.string()); }

    std::vector<fs::path> kept = keptFiles();
    ASSERT_EQ(kept.size(), 2u);
    // Directory order says nothing about age, so the files are put in order by their content.
    if (readBytes(kept[0]) != first) std::swap(kept[0], kept[1]);
    EXPECT_TRUE(holdsBytes(kept[0], first));
    EXPECT_TRUE(holdsBytes(kept[1], second));
}

TEST_F(PreferenceStoreTest, FailedWriteIsLoggedAndKeptForThisRun) {
    { PreferenceStore(path_.string()).setInt("saved", 1); }

    // The child makes every file write fail (a file size limit of zero), which only it can bear.
    struct Report {
        int errorLines;
        bool errorsNameKeys;
        bool errorsSayNoRoom;
        int failedWrites;
        int32_t ticket;
        float speed;
    };
    Report report{};
    const bool received = reportFromChild(
        [&](Report& made) {
            // The store is opened before the limit is set, so opening succeeds and only the two
            // later writes fail.
            PreferenceStore store(path_.string());
            // Going over the limit raises SIGXFSZ, which kills by default. With the signal ignored
            // the write call returns an error that the store can report. The limit applies to
            // regular files, so the report can still go through the pipe.
            signal(SIGXFSZ, SIG_IGN);
            rlimit none{0, 0};
            setrlimit(RLIMIT_FSIZE, &none);
            size_t serial = Log::get().nextSerial();
            store.setInt("ticket", 77);
            store.setFloat("speed", 42.25f);
            std::vector<std::string> errors = errorsSince(serial);
            // all_of is true for an empty list, so this flag means something only together with
            // the check that there were two errors.
            auto allSay = [&](const char* text) {
                return std::all_of(errors.begin(), errors.end(),
                                   [text](const std::string& e) { return e.find(text) != std::string::npos; });
            };
            made = Report{static_cast<int>(errors.size()),
                          errors.size() == 2 && errors[0].find("ticket") != std::string::npos &&
                              errors[1].find("speed") != std::string::npos,
                          allSay("no room left to save it (the file size limit is reached)"),
                          store.failedWrites(),
                          store.getInt("ticket"), store.getFloat("speed")};
        },
        report);
    ASSERT_TRUE(received);
    EXPECT_EQ(report.errorLines, 2);
    EXPECT_TRUE(report.errorsNameKeys);
    EXPECT_TRUE(report.errorsSayNoRoom);
    EXPECT_EQ(report.failedWrites, 2);
    EXPECT_EQ(report.ticket, 77);
    EXPECT_EQ(report.speed, 42.25f);

    size_t serial = Log::get().nextSerial();
    PreferenceStore reopened(path_.string());
    // The value written before the limit was set is still there, so the failed writes did not harm
    // the file.
    EXPECT_EQ(reopened.getInt("saved"), 1);
    EXPECT_FALSE(reopened.hasKey("ticket"));  // the failure was real: nothing reached the file
    EXPECT_TRUE(errorsSince(serial).empty());
}

// The game itself under a file size limit (ulimit -f): the limit must cost writes, never the process.
TEST_F(PreferenceStoreTest, GameUnderAFileSizeLimitReportsFailedWritesAndPlaysOn) {
    constexpr int keys = 30;
    const fs::path script = dir_ / "writes.script";
    {
        std::ofstream out(script);
        // The values run from 1 to 30 (k0 is 1), so none equals the 0 that an absent key would
        // read as.
        for (int i = 0; i < keys; ++i) out << "pref int \"" << numberedKey("k", i) << "\" " << i + 1 << "\n";
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Both output streams go into the pipe, because the test later searches the game's
        // messages for the keys whose writes failed.
        dup2(fds[1], STDERR_FILENO);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        signal(SIGXFSZ, SIG_DFL);  // as a shell starts the game: the default kills
        // Room for the store, its -shm and a few commits, not for thirty.
        rlimit limit{40000, 40000};
        // The limit outlives execl, so the game starts with it already in force.
        setrlimit(RLIMIT_FSIZE, &limit);
        execl(TRAILHAUL_BINARY, TRAILHAUL_BINARY, "--headless", "--script", script.c_str(), "--prefs", path_.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails; the exit status check below then fails on 127.
        _exit(127);
    }
    // With this copy left open the loop below would never see the end of the output.
    close(fds[1]);
    std::string output;
    char buffer[4096];
    // The output is read to its end before the child is waited for: a game blocked on a full pipe
    // would never exit, and waiting first would hang both.
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        output.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status) << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_THAT(output, HasSubstr("no room left to save it (the file size limit is reached)"));

    // Every write the game did not report as failed is on disk, and the file is sound.
    size_t serial = Log::get().nextSerial();
    PreferenceStore reopened(path_.string());
    EXPECT_TRUE(errorsSince(serial).empty());
    EXPECT_TRUE(keptFiles().empty());
    int failed = 0;
    for (int i = 0; i < keys; ++i) {
        const std::string key = numberedKey("k", i);
        // The closing quote belongs to the search text; without it "k1" would also be found in a
        // message about "k10".
        bool reported = output.find("preference '" + key + "'") != std::string::npos;
        failed += reported;
        EXPECT_EQ(reopened.hasKey(key), !reported) << key;
        if (!reported) {
            EXPECT_EQ(reopened.getInt(key), i + 1) << key;
        }
    }
    // Failures must lie strictly between none and all. Otherwise the limit was too wide or too
    // tight, and the comparison of messages with the file would have shown only one side.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, keys);
}

// Stores in places this process may read but not write, each set up by `make` before the folder and
// files are made read-only as the case says.
struct ReadOnlyCase {
    const char* name;
    // Runs with full rights, since the modes are set only after it returns.
    std::function<void(const fs::path&)> make;
    bool folderReadOnly;
    bool fileReadOnly;
    bool progressReadable;  // false: cannot be read either, and is still left exactly as it is
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

void makeSoundStore(const fs::path& path) {
    PreferenceStore store(path.string());
    store.setInt("coins", 12);
    store.setFloat("odometer", 1520.5f);
}

// The writes stay in the -wal, as when the game was killed: the newest progress is only there.
void makeSoundStoreLeftByACrash(const fs::path& path) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PreferenceStore store(path.string());
        store.setInt("coins", 12);
        store.setFloat("odometer", 1520.5f);
        // _exit skips the store's destructor, so the connection is never closed and the -wal is
        // not merged into the main file.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_GT(fs::file_size(path.string() + "-wal"), 0u);
}

void makeCrashLeftWalWithoutShm(const fs::path& path) {
    makeSoundStoreLeftByACrash(path);
    // SQLite needs the -shm to read a database with a -wal and would normally make it anew, which
    // a read-only folder does not allow. This is why the case that uses this function expects
    // unreadable progress.
    fs::remove(path.string() + "-shm");
}

void makeDamagedStore(const fs::path& path) { writeBytes(path, randomBytes(8192, 5)); }

// The store's files, by name, with their bytes (the -shm, an index SQLite may refresh, by name only).
std::map<std::string, std::string> folderContents(const fs::path& dir) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // The -shm keeps its entry with empty content, so its appearing or vanishing still makes
        // two listings differ.
        contents[name] = name.ends_with("-shm") ? "" : readBytes(entry.path());
    }
    return contents;
}

class ReadOnlyStoreTest : public PreferenceStoreTest, public ::testing::WithParamInterface<ReadOnlyCase> {
protected:
    void TearDown() override {
        // Deleting a file needs write permission on its folder, so the mode must be restored
        // before the base class removes everything.
        fs::permissions(dir_, fs::perms::owner_all);  // so the fixture can remove it
        PreferenceStoreTest::TearDown();
    }
};

// Root may write anywhere, so as root the store is opened by a child that has given up root first.
TEST_P(ReadOnlyStoreTest, IsReadAndLeftExactlyAsItWas) {
    const ReadOnlyCase& c = GetParam();
    c.make(path_);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Taken before the modes change; the listing holds names and bytes only, so the new modes
    // cannot disturb the later comparison.
    const auto before = folderContents(dir_);
    // mkdtemp creates a folder open to its owner alone. Both choices of mode here and below also
    // let other users read, which the child needs once it has given up root. The -wal and -shm get
    // the same mode as the main file.
    const fs::perms fileMode = c.fileReadOnly ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                                              : fs::perms::all;
    for (const auto& entry : fs::directory_iterator(dir_)) fs::permissions(entry.path(), fileMode);
    fs::permissions(dir_, c.folderReadOnly ? fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec
                                           : fs::perms::all);

    struct Report {
        // Filled with the reason when the child cannot run the case. A GTEST_SKIP in the child
        // would never reach the test program, so the parent skips on its behalf.
        char skipped[96];
        int openLines;
        bool lineNamesPath;
        bool lineSaysNotSaved;
        bool saving;
        bool hadCoins;
        int32_t coins;
        float odometer;
        int linesAfterWrites;
        int failedWrites;
        int32_t coinsInMemory;
    };
    Report report{};
    const bool received = reportFromChild(
        [&](Report& made) {
            // The order is fixed: groups, then group, then user, because once the user is given up
            // the process may no longer change the other two.
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                std::snprintf(made.skipped, sizeof made.skipped, "running as root without the right to drop it");
            else if (access(dir_.c_str(), X_OK) != 0)
                std::snprintf(made.skipped, sizeof made.skipped, "the temporary folder is out of an ordinary user's reach");
            // The record starts zeroed, so an empty first character means that neither obstacle
            // above was met.
            if (!made.skipped[0]) {
                size_t serial = Log::get().nextSerial();
                PreferenceStore store(path_.string());
                std::vector<std::string> lines = errorsSince(serial);
                made.openLines = static_cast<int>(lines.size());
                made.lineNamesPath = !lines.empty() && lines[0].find(path_.string()) != std::string::npos;
                made.lineSaysNotSaved = !lines.empty() && lines[0].find("progress cannot be saved") != std::string::npos;
                made.saving = store.saving();
                made.hadCoins = store.hasKey("coins");
                made.coins = store.getInt("coins");
                made.odometer = store.getFloat("odometer");
                store.setInt("coins", 99);
                store.setFloat("odometer", 1.0f);
                // Counted from the same serial as the opening, so the expected 1 is the opening
                // line itself and the two writes added none. failedWrites still counts both.
                made.linesAfterWrites = static_cast<int>(errorsSince(serial).size());
                made.failedWrites = store.failedWrites();
                made.coinsInMemory = store.getInt("coins");
            }
        },
        report);
    ASSERT_TRUE(received) << "the child died";
    if (report.skipped[0]) GTEST_SKIP() << report.skipped;

    EXPECT_EQ(report.openLines, 1);
    EXPECT_TRUE(report.lineNamesPath);
    // Only progress that could be read earns the "cannot be saved" wording; the unreadable cases
    // get one line too, but a different one.
    EXPECT_EQ(report.lineSaysNotSaved, c.progressReadable);
    EXPECT_FALSE(report.saving);
    EXPECT_EQ(report.hadCoins, c.progressReadable);
    if (c.progressReadable) {
        EXPECT_EQ(report.coins, 12);
        EXPECT_EQ(report.odometer, 1520.5f);
    }
    EXPECT_EQ(report.linesAfterWrites, 1) << "the player is told once, not on every write";
    EXPECT_EQ(report.failedWrites, 2);
    EXPECT_EQ(report.coinsInMemory, 99);  // the run goes on with what it was given

    // The listing needs to read the folder again, and it comes before the reopening below, which
    // may itself change files in a folder that is now writable.
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(folderContents(dir_), before) << "a file was added, moved or changed";
    if (c.progressReadable) {
        PreferenceStore reopened(path_.string());
        EXPECT_EQ(reopened.getInt("coins"), 12);
        EXPECT_EQ(reopened.getFloat("odometer"), 1520.5f);
    }
}

// The three flags are, in order: folder read-only, files read-only, progress readable. The two
// cases that end in false hold something the store can neither read nor move aside, and it must
// still leave them untouched.
INSTANTIATE_TEST_SUITE_P(
    Places, ReadOnlyStoreTest,
    ::testing::Values(ReadOnlyCase{"ReadOnlyFolder", makeSoundStore, true, false, true},
                      ReadOnlyCase{"ReadOnlyFile", makeSoundStore, false, true, true},
                      ReadOnlyCase{"ReadOnlyFileAndFolder", makeSoundStore, true, true, true},
                      ReadOnlyCase{"ReadOnlyFolderAfterACrash", makeSoundStoreLeftByACrash, true, false, true},
                      ReadOnlyCase{"ReadOnlyFileAfterACrash", makeSoundStoreLeftByACrash, false, true, true},
                      ReadOnlyCase{"ReadOnlyFolderWalWithoutShm", makeCrashLeftWalWithoutShm, true, true, false},
                      ReadOnlyCase{"DamagedInReadOnlyFolder", makeDamagedStore, true, false, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PreferenceStoreTest, FolderAtThePathIsLeftAloneAndValuesLiveInMemory) {
    fs::create_directory(path_);
    // A file inside makes any replacing, emptying or moving of the folder visible.
    writeBytes(path_ / "keep.txt", "mine");

    size_t serial = Log::get().nextSerial();
    PreferenceStore store(path_.string());
    std::vector<std::string> errors = errorsSince(serial);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(path_.string()));
    EXPECT_TRUE(holdsBytes(path_ / "keep.txt", "mine"));
    EXPECT_TRUE(keptFiles().empty());

    serial = Log::get().nextSerial();
    store.setInt("coins", 8);
    EXPECT_EQ(store.getInt("coins"), 8);
    // Unlike the read-only stores, where later writes add no line, here the write is reported with
    // its key while the value still lives in memory.
    errors = errorsSince(serial);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("coins"));
}

// The expected values follow from the index alone, so the parent can work them out without hearing
// them from the child. They are never 0 (index 0 gives 1, index 1 gives 0.495), so a lost key that
// reads as zero cannot pass.
int32_t crashInt(int32_t index) { return index * 7 + 1; }
float crashFloat(int32_t index) { return static_cast<float>(index) * 0.37f + 0.125f; }

TEST_F(PreferenceStoreTest, KilledWriterLosesNoReturnedWrite) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        PreferenceStore store(path_.string());
        for (int32_t i = 0; i < 10000000; ++i) {
            std::string key = numberedKey("k", i);
            if (i % 2 == 0)
                store.setInt(key, crashInt(i));
            else
                store.setFloat(key, crashFloat(i));
            // The index is sent only after the set call has returned, so each number the parent
            // receives stands for a write the store had accepted as done.
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
        }
        // The loop is far longer than the child is meant to live; if it ever finished, the signal
        // check below would fail the test.
        _exit(0);
    }
    close(fds[1]);
    // Kill after a few hundred writes, then drain what the child reported before it died.
    std::vector<int32_t> reported;
    int32_t index = 0;
    while (readExactly(fds[0], &index, sizeof index)) {
        reported.push_back(index);
        // The == sends the signal once. Reading goes on after it, because indexes already in the
        // pipe are finished writes too and have to be checked.
        if (reported.size() == 300) kill(child, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed mid-stream";
    ASSERT_GE(reported.size(), 300u);

    size_t serial = Log::get().nextSerial();
    PreferenceStore store(path_.string());
    EXPECT_TRUE(errorsSince(serial).empty());
    EXPECT_TRUE(keptFiles().empty());
    for (size_t n = 0; n < reported.size(); ++n) {
        int32_t i = reported[n];
        // The indexes must arrive as 0, 1, 2 and so on without a gap, or the values below would be
        // compared for the wrong keys. A write whose index was never sent is not checked, since it
        // promised nothing.
        ASSERT_EQ(i, static_cast<int32_t>(n));
        std::string key = numberedKey("k", i);
        if (i % 2 == 0)
            ASSERT_EQ(store.getInt(key), crashInt(i)) << key;
        else
            ASSERT_EQ(store.getFloat(key), crashFloat(i)) << key;
    }
}

TEST_F(PreferenceStoreTest, SecondOpenerWaitsForTheWriteLock) {
    PreferenceStore first(path_.string());
    PreferenceStore second(path_.string());
    first.setInt("from_first", 1);

    // Another process holds the write lock for a moment; the store must wait rather than fail.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at the first
    // write and block no one.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    size_t serial = Log::get().nextSerial();
    // Blocks here until the thread commits after about 300 milliseconds. A store that gave up at
    // once would log an error and lose the value.
    second.setInt("from_second", 2);
    // The thread uses `holder`, so it must have finished before the connection is closed.
    release.join();
    sqlite3_close(holder);

    EXPECT_TRUE(errorsSince(serial).empty());
    PreferenceStore reopened(path_.string());
    EXPECT_EQ(reopened.getInt("from_first"), 1);
    EXPECT_EQ(reopened.getInt("from_second"), 2);
}

// Sets or unsets environment variables for one scope.
class ScopedEnv {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied because a later setenv may overwrite what getenv returned. An
        // empty optional stands for "was not set", which differs from being set to an empty
        // string.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Undoing in reverse matters when one name is set twice: going from A to B to C saves A,
        // then B, and only the backward walk ends at A.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PreferenceStoreDefaultPath, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An unset, an empty and a relative XDG_DATA_HOME all fall back to .local/share under HOME;
    // only an absolute path is used.
    const Case cases[] = {
        {"/data/player", "/home/ana", "/data/player/trailhaul/prefs.sqlite"},
        {nullptr, "/home/ana", "/home/ana/.local/share/trailhaul/prefs.sqlite"},
        {"", "/home/ana", "/home/ana/.local/share/trailhaul/prefs.sqlite"},
        {"relative/dir", "/home/ana", "/home/ana/.local/share/trailhaul/prefs.sqlite"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the variables are back to their former state before the next
        // case sets them.
        ScopedEnv env;
        env.set("XDG_DATA_HOME", c.xdgDataHome);
        env.set("HOME", c.home);
        EXPECT_EQ(PreferenceStore::defaultPath(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdgDataHome ? c.xdgDataHome : "(unset)");
    }
}

}  // namespace
}  // namespace th
