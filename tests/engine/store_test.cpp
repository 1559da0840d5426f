// Tests of the SQLite settings store: values across reopening, defaults and type mismatches,
// skipped writes, recovery from unreadable files and failed writes, and a writer killed mid-run.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "engine/store/sqlite_store.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// Checks SqliteStore from both sides: through its own getters and through the files it leaves,
// which raw SQLite connections and byte copies inspect. Each test works on one prefs.sqlite3 in a
// fresh folder, and most close the store and open another on the same path, so that values must
// come from disk. Damage is made by writing bytes or foreign tables before opening, and failing
// writes by a page limit or a file layer that reports a full disk. The last test kills a forked
// writer and compares the file with what it had reported.
class StoreSqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "rf_store_XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, which is why the path is a
        // modifiable string and is copied to dir afterwards. If this assertion fails, gtest skips
        // the test body.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "prefs.sqlite3";
        // Lines are still recorded with the console off, and the tests read them through
        // Debug::Lines and Debug::Contains.
        Debug::SetConsole(false);
    }
    void TearDown() override {
        Debug::SetConsole(true);
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::unique_ptr<SqliteStore> OpenStore() { return std::make_unique<SqliteStore>(file); }
    // Counts moved main files. Their -wal and -shm companions begin with the same prefix, so they
    // are filtered out by suffix.
    std::vector<fs::path> CorruptFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (const std::string n = e.path().filename().string();
                n.rfind("prefs.sqlite3.corrupt-", 0) == 0 && n.find("-wal") == n.npos && n.find("-shm") == n.npos)
                out.push_back(e.path());
        return out;
    }
    void WriteBytes(const fs::path& p, std::string_view bytes) const {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Opens a second, read-only connection beside the store, so the answer does not depend on the
    // store's own view. SQLite returns the single text "ok" when it finds no problem.
    std::string IntegrityCheck() const {
        SQLite::Database raw(file, SQLite::OPEN_READONLY);
        return raw.execAndGet("PRAGMA integrity_check").getString();
    }

    fs::path dir;
    fs::path file;
};

using Value = std::variant<int32_t, float, std::string>;

void Set(SettingsStore& s, const std::string& key, const Value& v) {
    if (auto i = std::get_if<int32_t>(&v))
        s.SetInt(key, *i);
    else if (auto f = std::get_if<float>(&v))
        s.SetFloat(key, *f);
    else
        s.SetString(key, std::get<std::string>(v));
}

void ExpectStored(const SettingsStore& s, const std::string& key, const Value& v) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(s.HasKey(key));
    if (auto i = std::get_if<int32_t>(&v)) {
        // The default must differ from the expected value, or a failed read would pass unnoticed.
        // Flipping all bits guarantees that for each int: 0 gives -1, 7 gives -8.
        EXPECT_EQ(s.GetInt(key, ~*i), *i);
    } else if (auto f = std::get_if<float>(&v)) {
        // Compared as bits because == would call -0.0 equal to 0.0 and a NaN unequal to itself.
        EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat(key, 123.f)), std::bit_cast<uint32_t>(*f));
    } else {
        EXPECT_EQ(s.GetString(key, "<default>"), std::get<std::string>(v));
    }
}

// Edge values for each type. Keys must stay distinct, since the reopening test compares the number
// of stored entries with the size of this list. The embedded NUL needs its explicit length of 3;
// built from the literal alone, the string would end after "a".
const std::vector<std::pair<std::string, Value>>& Samples() {
    static const std::vector<std::pair<std::string, Value>> samples = {
        {"LevelCurrent", int32_t{7}},
        {"IntMin", std::numeric_limits<int32_t>::min()},
        {"IntMax", std::numeric_limits<int32_t>::max()},
        {"Zero", int32_t{0}},
        {"Music", 0.35f},
        {"NegZero", -0.0f},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Huge", std::numeric_limits<float>::max()},
        {"Inf", -std::numeric_limits<float>::infinity()},
        {"NaN", std::bit_cast<float>(0x7fc01234u)},
        {"Money", std::string("1.5E+15")},
        {"Empty", std::string()},
        {"Unicode", std::string("Gr\xc3\xbc\xc3\x9f dich \xf0\x9f\xa5\x8a")},
        {"EmbeddedNul", std::string("a\0b", 3)},
        {"Quote'); DROP TABLE prefs; --", std::string("'\"; --")},
        {"", int32_t{42}},
        {"Long", std::string(100000, 'x')},
    };
    return samples;
}

TEST_F(StoreSqliteTest, EveryTypeSurvivesReopeningBitExactly) {
    {
        auto s = OpenStore();
        ASSERT_TRUE(s->IsPersistent());
        for (const auto& [k, v] : Samples()) Set(*s, k, v);
    }
    // The first store was destroyed with its scope, so these reads depend on what reached the
    // file.
    auto s = OpenStore();
    for (const auto& [k, v] : Samples()) ExpectStored(*s, k, v);
    EXPECT_EQ(s->All().size(), Samples().size());
}

TEST_F(StoreSqliteTest, AbsentKeyAndOtherTypeAnswerTheDefault) {
    {
        auto s = OpenStore();
        s->SetInt("Hp", 20);
        s->SetFloat("Income", 10.f);
        s->SetString("Money", "250.5");
    }
    auto s = OpenStore();
    EXPECT_FALSE(s->HasKey("Nope"));
    EXPECT_EQ(s->GetInt("Nope", 5), 5);
    EXPECT_EQ(s->GetFloat("Nope", 1.f), 1.f);
    EXPECT_EQ(s->GetString("Nope", "d"), "d");
    // Each stored type read as the two others.
    EXPECT_EQ(s->GetFloat("Hp", -1.f), -1.f);
    EXPECT_EQ(s->GetString("Hp", "d"), "d");
    EXPECT_EQ(s->GetInt("Income", -1), -1);
    EXPECT_EQ(s->GetString("Income", "d"), "d");
    EXPECT_EQ(s->GetInt("Money", -1), -1);
    EXPECT_EQ(s->GetFloat("Money", -1.f), -1.f);
    // Reading a key as another type must leave the entry in place.
    EXPECT_TRUE(s->HasKey("Hp"));
}

TEST_F(StoreSqliteTest, ChangingTheTypeOfAKeySurvivesReopening) {
    {
        auto s = OpenStore();
        s->SetInt("k", 1);
        // A key holds one value of one type, so the text has to replace the integer and not sit
        // next to it.
        s->SetString("k", "now text");
    }
    auto s = OpenStore();
    EXPECT_EQ(s->GetString("k"), "now text");
    EXPECT_EQ(s->GetInt("k", -1), -1);
}

TEST_F(StoreSqliteTest, UnchangedWritesRunNoSql) {
    auto s = OpenStore();
    s->SetInt("i", 3);
    s->SetFloat("f", 0.5f);
    // NaN is unequal to itself, so a plain == in the store would treat the repeated write below as
    // a change.
    s->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s->SetString("t", "x");
    const uint64_t before = s->SqlWrites();
    s->SetInt("i", 3);
    s->SetFloat("f", 0.5f);
    s->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s->SetString("t", "x");
    // Deleting a key that is not there counts as no change either.
    s->DeleteKey("absent");
    EXPECT_EQ(s->SqlWrites(), before);

    struct Change {
        const char* what;
        std::function<void()> run;
    };
    // The entries run in order and build on each other: the second finds "i" at 4 because the
    // first put it there, and "delete" needs "t" to exist still.
    const Change changes[] = {
        {"new int value", [&] { s->SetInt("i", 4); }},
        {"same number, other type", [&] { s->SetFloat("i", 4.f); }},
        {"zero to negative zero",
         [&] {
             s->SetFloat("f", 0.f);
             s->SetFloat("f", -0.f);
         }},
        {"text", [&] { s->SetString("t", "y"); }},
        {"delete", [&] { s->DeleteKey("t"); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Read anew for each entry, so one change cannot pass on the writes of an earlier one.
        const uint64_t n = s->SqlWrites();
        c.run();
        EXPECT_GT(s->SqlWrites(), n);
    }
}

TEST_F(StoreSqliteTest, DeleteKeyAndDeleteAllReachTheFile) {
    {
        auto s = OpenStore();
        s->SetInt("a", 1);
        s->SetInt("b", 2);
        s->SetInt("c", 3);
        s->DeleteKey("b");
    }
    {
        auto s = OpenStore();
        EXPECT_TRUE(s->HasKey("a"));
        EXPECT_FALSE(s->HasKey("b"));
        EXPECT_EQ(s->GetInt("b", -1), -1);
        s->DeleteAll();
        EXPECT_TRUE(s->All().empty());
        const uint64_t n = s->SqlWrites();
        // The store is already empty, so this second call must run no SQL.
        s->DeleteAll();
        EXPECT_EQ(s->SqlWrites(), n);
    }
    EXPECT_TRUE(OpenStore()->All().empty());
}

TEST_F(StoreSqliteTest, AllListsKeysInOrder) {
    auto s = OpenStore();
    for (const char* k : {"b", "c", "a"}) s->SetInt(k, 1);
    std::vector<std::string> keys;
    for (const auto& e : s->All()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(StoreSqliteTest, FileIsInWalModeAndCheckpointEmptiesTheLog) {
    auto s = OpenStore();
    // Large enough to fill several pages, all of which go to the log first.
    s->SetString("k", std::string(50000, 'v'));
    const fs::path wal = fs::path(file.string() + "-wal");
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    s->Checkpoint();
    // The log has to be cut to zero bytes. An ordinary SQLite checkpoint copies the pages but
    // leaves the log file at its size for reuse.
    EXPECT_EQ(fs::file_size(wal), 0u);
    // Another connection reads while the store is still open. With the log empty, the value found
    // here comes from the main file.
    SQLite::Database raw(file, SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(raw.execAndGet("SELECT value FROM prefs WHERE key = 'k'").getString(), std::string(50000, 'v'));
}

// ---- unreadable files -----------------------------------------------------------------------

std::string ValidDatabaseBytes(const fs::path& dir) {
    // A name of its own keeps this database apart from the file under test and out of
    // CorruptFiles.
    const fs::path p = dir / "valid.sqlite3";
    {
        SqliteStore s(p);
        // 200 values of 200 characters are 40000 bytes, well over the 8192 the caller relies on.
        // The letters repeat after 26 rows, so row 27 is filled with 'b' again.
        for (int i = 0; i < 200; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
        // Brings everything from the log into the main file, whose bytes alone are returned.
        s.Checkpoint();
    }
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(StoreSqliteTest, UnreadableFileIsMovedAsideAndReplacedByAnEmptyStore) {
    const std::string valid = ValidDatabaseBytes(dir);
    ASSERT_GT(valid.size(), 8192u);
    std::string zeroedPages = valid;
    // Leaves the first 4096 bytes intact, so the file still begins like a valid database and the
    // damage lies behind the header.
    std::fill(zeroedPages.begin() + 4096, zeroedPages.begin() + 8192, '\x55');
    std::string badPageSize = valid;
    // SQLite keeps the page size in header bytes 16 and 17, high byte first, and it must be a
    // power of two. A high byte of 3 gives something from 768 to 1023, and none of those is one.
    badPageSize[16] = 3;

    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // Each entry leaves a different unusable file at the store's path. The last three are sound
    // SQLite databases whose contents are not the store's: wrong columns, no prefs table, or a
    // view in its place. Raw connections close at the end of their lambda, before the store opens
    // the file.
    const Case cases[] = {
        {"garbage bytes", [&] { WriteBytes(file, "this is not a database, just some text \x01\x02\x03"); }},
        {"header then junk",
         [&] { WriteBytes(file, std::string("SQLite format 3\0", 16) + std::string(5000, '\xab')); }},
        {"overwritten page", [&] { WriteBytes(file, zeroedPages); }},
        {"bad page size", [&] { WriteBytes(file, badPageSize); }},
        {"truncated", [&] { WriteBytes(file, std::string_view(valid).substr(0, valid.size() / 2)); }},
        {"foreign table layout",
         [&] {
             SQLite::Database raw(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             raw.exec("CREATE TABLE prefs (name TEXT, data BLOB)");
         }},
        {"another program's database",
         [&] {
             SQLite::Database raw(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             raw.exec("CREATE TABLE songs (title TEXT, plays INTEGER); INSERT INTO songs VALUES ('a', 3)");
         }},
        {"prefs is a view",
         [&] {
             SQLite::Database raw(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             raw.exec("CREATE VIEW prefs AS SELECT 'k' AS key, 0 AS type, 1 AS value");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, or its moved file would be counted again by
        // CorruptFiles.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "valid.sqlite3") fs::remove(e.path());
        c.make();
        std::string before;
        {
            // Keeps the bytes as they are before the store sees them, to compare with the moved
            // file.
            std::ifstream in(file, std::ios::binary);
            before.assign(std::istreambuf_iterator<char>(in), {});
        }
        const uint64_t since = Debug::NextSeq();
        {
            auto s = OpenStore();
            ASSERT_TRUE(s->IsPersistent());
            EXPECT_TRUE(s->All().empty());
            // Written to the replacement and looked up again after the store is closed, which
            // shows that the new file itself works and is not moved in turn.
            s->SetInt("after", 9);
            EXPECT_TRUE(Debug::Contains("moved aside", since));
            ASSERT_FALSE(s->MovedAside().empty());
            EXPECT_EQ(s->MovedAside().parent_path(), dir);
        }
        const auto moved = CorruptFiles();
        ASSERT_EQ(moved.size(), 1u);
        // The name keeps the original file name and carries a compact local time stamp.
        const std::string name = moved[0].filename().string();
        // The stamp in the sample has a fixed width, eight date digits, a T and six time digits,
        // so comparing lengths holds at any time of day.
        EXPECT_EQ(name.size(), std::string("prefs.sqlite3.corrupt-20261223T053125").size()) << name;
        EXPECT_EQ(name[std::string("prefs.sqlite3.corrupt-").size() + 8], 'T') << name;
        std::ifstream in(moved[0], std::ios::binary);
        // Compared inside EXPECT_TRUE so that a mismatch does not print whole binary files.
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before) << "moved file must be untouched";
        EXPECT_EQ(OpenStore()->GetInt("after"), 9);
        EXPECT_EQ(IntegrityCheck(), "ok");
    }
}

TEST_F(StoreSqliteTest, LogOfAnUnreadableFileMovesAsideWithIt) {
    // A crash left a log next to a main file that has since been damaged: the log belongs to
    // the damaged file and must not be replayed into the fresh one.
    const fs::path wal = file.string() + "-wal";
    {
        auto s = OpenStore();
        for (int i = 0; i < 200; ++i) s->SetString("key" + std::to_string(i), std::string(200, 'x'));
        // Puts all rows into the main file, so that the log afterwards holds just the change to
        // key0.
        s->Checkpoint();
        s->SetInt("key0", 1);
        // Both copies are taken while the store is open, because SQLite folds in and deletes the
        // log when the last connection closes.
        fs::copy_file(file, dir / "main.copy");
        fs::copy_file(wal, dir / "wal.copy");
    }
    std::string bytes;
    {
        std::ifstream in(dir / "main.copy", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 8192u);
    std::fill(bytes.end() - 4096, bytes.end(), '\x77');  // the last page, which the log does not hold
    WriteBytes(file, bytes);
    // Puts the saved log back beside the damaged file, the state a crash would leave.
    fs::copy_file(dir / "wal.copy", wal, fs::copy_options::overwrite_existing);

    auto s = OpenStore();
    ASSERT_FALSE(s->MovedAside().empty());
    // The log must take the moved file's new name plus "-wal", as SQLite finds a log by its
    // database's name.
    EXPECT_TRUE(fs::exists(s->MovedAside().string() + "-wal"));
    EXPECT_TRUE(s->All().empty());
    s->SetInt("new", 2);
    // Closes the store first, so the check sees the file in its final state.
    s.reset();
    EXPECT_EQ(IntegrityCheck(), "ok");
    // One entry means that none of the 200 old keys came back through the log.
    EXPECT_EQ(OpenStore()->All().size(), 1u);
}

TEST_F(StoreSqliteTest, TwoCorruptionsKeepBothMovedFiles) {
    WriteBytes(file, "first garbage");
    // The temporary store opens, moves the garbage aside and closes again within this statement.
    OpenStore();
    WriteBytes(file, "second garbage");
    OpenStore();
    // Both moves can fall within the same second, and the second must not overwrite the first.
    EXPECT_EQ(CorruptFiles().size(), 2u);
}

TEST_F(StoreSqliteTest, RowsOfUnknownShapeAreSkippedNotFatal) {
    {
        auto s = OpenStore();
        s->SetInt("good", 5);
    }
    {
        SQLite::Database raw(file, SQLite::OPEN_READWRITE);
        // Four rows the store cannot use: a type code it does not know, a number above the int32
        // maximum of 2147483647, text stored as a float, and a number stored as text. They are
        // inserted over a raw connection because the typed setters could not produce them.
        raw.exec(
            "INSERT INTO prefs VALUES ('badType', 9, 1), ('intTooBig', 0, 5000000000), "
            "('floatAsText', 1, 'x'), ('textAsInt', 2, 3)");
    }
    const uint64_t since = Debug::NextSeq();
    auto s = OpenStore();
    EXPECT_TRUE(Debug::Contains("4 unreadable entries", since));
    // Bad rows in a sound table are no reason to give up the file; the good entry must stay
    // available.
    EXPECT_TRUE(s->MovedAside().empty());
    EXPECT_EQ(s->GetInt("good"), 5);
    EXPECT_FALSE(s->HasKey("intTooBig"));
    // A new value under a skipped key has to win over the bad row, also after reopening.
    s->SetInt("intTooBig", 1);
    s.reset();
    EXPECT_EQ(OpenStore()->GetInt("intTooBig"), 1);
}

TEST_F(StoreSqliteTest, UnopenablePathKeepsValuesInMemory) {
    fs::create_directory(file);  // a folder where the file should be
    const uint64_t since = Debug::NextSeq();
    auto s = OpenStore();
    EXPECT_FALSE(s->IsPersistent());
    EXPECT_FALSE(s->Saved());
    EXPECT_TRUE(Debug::Contains("kept in memory", since));
    EXPECT_TRUE(fs::is_directory(file)) << "nothing moved or deleted";
    s->SetInt("k", 1);
    EXPECT_EQ(s->GetInt("k"), 1);
    // With no database behind it, this call must simply return; an exception here would fail the
    // test.
    s->Checkpoint();
}

// ---- writes that fail at run time -----------------------------------------------------------

// A file layer over the system's that behaves like a full disk while `full` is set: files open
// and read, but nothing written reaches them and the WAL index cannot grow.
class FullDiskVfs {
public:
    static constexpr const char* kName = "rf-full-disk";
    // Shared by all files opened through this layer and read on each write, so a test can flip it
    // while a store is open.
    static inline bool full = false;

    // Registers a copy of the default file layer in which opening is replaced; further calls
    // return at once. It must run before a store is opened with kName.
    static void Register() {
        static bool done = false;
        if (done) return;
        done = true;
        // Has to be set before the copy on the next line is initialised from it.
        Base() = sqlite3_vfs_find(nullptr);
        // Static because SQLite keeps the pointer after registration.
        static sqlite3_vfs vfs = *Base();
        vfs.zName = kName;
        // SQLite allocates this many bytes for each open file: our header, followed by room for
        // the system's own file object.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + Base()->szOsFile;
        vfs.xOpen = Open;
        // The 0 keeps the system's layer as the default, so stores opened without a name are
        // unaffected.
        sqlite3_vfs_register(&vfs, 0);
    }

private:
    // self must stay the first member: SQLite hands back a sqlite3_file*, and R casts it to File*
    // to reach the real file.
    struct File {
        sqlite3_file self;
        // The system's file object begins directly behind this struct, in the space added to
        // szOsFile.
        sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_vfs*& Base() {
        static sqlite3_vfs* base = nullptr;
        return base;
    }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->Real(); }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        // Entries are matched to SQLite's method table by position, starting with its version; 3
        // includes the shared-memory and fetch methods. Apart from the two that look at full, each
        // passes its call on to the real file.
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                // Fails before anything is written, so the real file keeps its old contents.
                return full ? SQLITE_FULL : R(f)->pMethods->xWrite(R(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); },
            [](sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); },
            [](sqlite3_file* f, int lock) { return R(f)->pMethods->xLock(R(f), lock); },
            [](sqlite3_file* f, int lock) { return R(f)->pMethods->xUnlock(R(f), lock); },
            [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); },
            [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
            [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                // Refuses only calls that would enlarge the index; parts that already exist can
                // still be mapped.
                return full && extend ? SQLITE_IOERR_SHMSIZE : R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
            },
            [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
            [](sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return R(f)->pMethods->xFetch(R(f), o, n, out); },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); },
        };
        File* file = reinterpret_cast<File*>(f);
        // Opens the real file in place, behind our header.
        const int rc = Base()->xOpen(Base(), name, file->Real(), flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open. Mirroring the
        // real file's state keeps it from closing something that was not opened.
        file->self.pMethods = file->Real()->pMethods ? &methods : nullptr;
        return rc;
    }
};

TEST_F(StoreSqliteTest, FullDiskAtStartReadsTheFilePlaysInMemoryAndSavesWhenSpaceReturns) {
    {
        auto s = OpenStore();
        s->SetInt("LevelCurrent", 7);
        s->SetString("Money", "1234");
    }
    FullDiskVfs::Register();
    FullDiskVfs::full = true;
    const uint64_t since = Debug::NextSeq();
    // The second argument picks the file layer by name.
    auto s = std::make_unique<SqliteStore>(file, FullDiskVfs::kName);
    EXPECT_FALSE(s->Saved());
    EXPECT_EQ(s->GetInt("LevelCurrent"), 7) << "what the file holds is read";
    EXPECT_EQ(s->GetString("Money"), "1234");
    EXPECT_TRUE(s->MovedAside().empty()) << "a full disk is no reason to move the player's file";
    s->SetInt("LevelCurrent", 8);
    s->SetString("Money", "99");
    s->Checkpoint();
    int errors = 0;
    // A comparison adds 1 for an error line and 0 for others.
    for (const auto& line : Debug::Lines(since)) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1) << "reported once";
    EXPECT_TRUE(Debug::Contains("cannot be opened for writing", since));

    FullDiskVfs::full = false;
    // One write after space returns must also bring in the two changes made while the disk was
    // full.
    s->SetInt("HpLevel", 2);
    EXPECT_TRUE(s->Saved());
    s.reset();
    auto again = OpenStore();
    EXPECT_EQ(again->GetInt("LevelCurrent"), 8);
    EXPECT_EQ(again->GetString("Money"), "99");
    EXPECT_EQ(again->GetInt("HpLevel"), 2);
    EXPECT_EQ(IntegrityCheck(), "ok");
}

TEST_F(StoreSqliteTest, FullDiskIsLoggedOnceAndEverythingIsSavedWhenSpaceReturns) {
    auto s = OpenStore();
    s->SetInt("before", 1);
    // The page limit belongs to a connection, not to the file, so it has to be set on the one the
    // store itself uses.
    SQLite::Database& db = *s->Connection();
    const int pages = db.execAndGet("PRAGMA page_count").getInt();
    // Fixed at the current size, the database cannot take a new page, and SQLite reports it as
    // full.
    db.execAndGet("PRAGMA max_page_count = " + std::to_string(pages));  // the disk is full

    const uint64_t since = Debug::NextSeq();
    // 200000 bytes cannot fit into the space left in existing pages.
    const std::string big(200000, 'b');
    s->SetString("big", big);
    s->SetString("big2", big);
    // The deletion has to be remembered as well; otherwise "before" would return on reopening.
    s->DeleteKey("before");
    EXPECT_EQ(s->GetString("big"), big) << "memory keeps the value";
    EXPECT_FALSE(s->Saved());
    EXPECT_FALSE(s->HasKey("before"));
    int errors = 0;
    for (const auto& line : Debug::Lines(since)) errors += line.level == LogLevel::Error;
    // Several changes while the disk is full must not produce an error line each.
    EXPECT_EQ(errors, 1);

    db.execAndGet("PRAGMA max_page_count = 1000000");
    // The first write with room again; the two large values and the deletion have to reach the
    // file along with it.
    s->SetInt("after", 3);
    s.reset();
    auto again = OpenStore();
    EXPECT_EQ(again->GetString("big"), big);
    EXPECT_EQ(again->GetString("big2"), big);
    EXPECT_FALSE(again->HasKey("before"));
    EXPECT_EQ(again->GetInt("after"), 3);
}

TEST_F(StoreSqliteTest, CheckpointRetriesFailedWrites) {
    auto s = OpenStore();
    SQLite::Database& db = *s->Connection();
    db.execAndGet("PRAGMA max_page_count = " + std::to_string(db.execAndGet("PRAGMA page_count").getInt()));
    s->SetString("big", std::string(100000, 'c'));
    db.execAndGet("PRAGMA max_page_count = 1000000");
    // Unlike the test above, no setter follows once there is room, so the pending value has to be
    // saved without one.
    s->Checkpoint();
    s.reset();
    EXPECT_EQ(OpenStore()->GetString("big").size(), 100000u);
}

// ---- a writer killed mid-run ----------------------------------------------------------------

TEST_F(StoreSqliteTest, KilledWriterLosesNoReportedWrite) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Forked before either process opens the store, since an SQLite connection must not be carried
    // across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // The child stays in the endless loop until it is killed or leaves through _exit, so it
        // does not run on into the parent's checks.
        SqliteStore s(file);
        for (int32_t i = 0;; ++i) {
            const std::string key = fmt::format("k{}", i % 500);  // overwrites as well as inserts
            // The type follows i % 3 and the key i % 500, so a reused key changes type: k0 holds
            // an int at 0, text at 500 and a float at 1000.
            switch (i % 3) {
                case 0: s.SetInt(key, i); break;
                case 1: s.SetFloat(key, static_cast<float>(i) + 0.25f); break;
                default: s.SetString(key, fmt::format("v{}", i)); break;
            }
            // Written after the round's key, so a stored "last" of i implies that key i was set
            // before it.
            s.SetInt("last", i);
            // The number is sent after both setters have returned, which makes it the report of a
            // finished write. Four bytes are far below the size up to which a pipe write is
            // atomic, so the reader gets whole numbers.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // As long as the parent held a write end, the reading loop after the kill would wait forever
    // instead of seeing the end of the pipe.
    close(fds[1]);
    int32_t last = -1;
    // 1500 rounds use each of the 500 keys three times and make last at least 1499, so last - 498
    // below stays positive.
    for (int n = 0; n < 1500; ++n) ASSERT_EQ(read(fds[0], &last, sizeof last), ssize_t(sizeof last));
    // SIGKILL cannot be caught, so the child closes no store and runs no destructor.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, and with it its file locks, before the database is opened
    // here.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    for (int32_t more; read(fds[0], &more, sizeof more) == ssize_t(sizeof more);) last = more;  // sent before death
    close(fds[0]);

    EXPECT_EQ(IntegrityCheck(), "ok");
    auto s = OpenStore();
    EXPECT_TRUE(s->MovedAside().empty());
    // The child may have finished one more write (of i = last + 1) without reporting it.
    const int32_t stored = s->GetInt("last", -1);
    EXPECT_TRUE(stored == last || stored == last + 1) << stored << " vs " << last;
    // Keys are reused every 500 writes; the last 499 reported writes hit keys that nothing
    // unreported can have touched since, so each holds exactly what was written.
    for (int32_t i = last - 498; i <= last; ++i) {
        // With last = 1600 the loop covers 1102 to 1600. An unreported round 1601 would write
        // k101, whose last reported use was 1101, just outside the range.
        const std::string key = fmt::format("k{}", i % 500);
        // Must choose type and value by the same rule as the child's switch.
        const Value expect = i % 3 == 0   ? Value(i)
                             : i % 3 == 1 ? Value(static_cast<float>(i) + 0.25f)
                                          : Value("v" + std::to_string(i));
        ExpectStored(*s, key, expect);
    }
}

}  // namespace
}  // namespace rf
