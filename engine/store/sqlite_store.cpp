// The SQLite settings store: opening and checking the file, moving an unreadable one aside,
// write-through of every changed value with bound parameters, and the full WAL checkpoint.
#include "engine/store/sqlite_store.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"

namespace rf {
namespace {

// Values keep their type on disk so an int, a float and a text survive reopening as such.
// A float is stored as its 32-bit pattern in an integer column: REAL would turn NaN into NULL.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// Another process (a second copy of the game) may hold the write lock. Opening the file and
// the checkpoint (at start, pause and quit) wait for it a moment; a write during play never
// waits, as that would stop the frame: a refused write stays in memory and the next write or
// checkpoint writes everything again, as after any failed write.
constexpr int kBusyTimeoutMs = 200;
constexpr int kPlayBusyTimeoutMs = 0;

/// The file opened but does not hold a store we can read: it is moved aside.
struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Result codes that say "this file is not (our) database", as opposed to "the disk or the
/// operating system refused" (read-only, locked, no space), which must not cost the player
/// their progress.
bool MeansUnreadable(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // the schema does not fit our statements
        case SQLITE_MISMATCH:
        case SQLITE_SCHEMA:
        case SQLITE_CONSTRAINT:
        case SQLITE_RANGE:
        case SQLITE_TOOBIG: return true;
        default: return false;
    }
}

std::string CorruptStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &tm);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path out = p;
    out += std::string(suffix);
    return out;
}

/// A file path as the path part of an SQLite URI: the characters a URI gives a meaning escaped.
std::string UriPath(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#' || c == '&' || c == '=')
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& file) {
    return std::make_unique<SqliteStore>(file);
}

SqliteStore::SqliteStore(std::filesystem::path path, std::string vfsName)
    : file(std::move(path)), vfs(std::move(vfsName)) {
    OpenFile();
}

SqliteStore::~SqliteStore() { CloseConnection(); }

void SqliteStore::CloseConnection() {
    // Statements first: a connection with live statements does not close.
    upsert.reset();
    erase.reset();
    eraseAll.reset();
    db.reset();
}

void SqliteStore::OpenFile() {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    auto attempt = [this]() -> std::string {  // empty: opened; else why the file is unreadable
        try {
            OpenConnection(SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, file.string());
            // Closing a file found unreadable must not fold its log into it: both move aside as
            // they were. Once the file is accepted, closing checkpoints as usual.
            sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            LoadAndPrepare();
            sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            sqlite3_busy_timeout(db->getHandle(), kPlayBusyTimeoutMs);
            return {};
        } catch (const Unreadable& e) {
            CloseConnection();
            return e.what();
        } catch (const SQLite::Exception& e) {
            CloseConnection();
            if (MeansUnreadable(e.getErrorCode())) return e.what();
            CannotOpen(e.what());
        } catch (const std::exception& e) {
            CloseConnection();
            CannotOpen(e.what());
        }
        return {};
    };

    std::string why = attempt();
    if (why.empty()) return;
    values.clear();
    strayRows = false;
    MoveAside(why);
    if (movedAside.empty()) return;  // could not move it: never overwrite the player's file
    why = attempt();
    if (!why.empty()) {
        values.clear();
        Debug::Error("Settings store {} stays unreadable after a fresh start ({}); settings are kept in memory only",
                     file.string(), why);
    }
}

void SqliteStore::OpenConnection(int flags, const std::string& name) {
    db = std::make_unique<SQLite::Database>(name, flags, kBusyTimeoutMs, vfs);
    // A file from elsewhere may carry triggers or views: let them do nothing but SQL.
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

void SqliteStore::CannotOpen(const std::string& why) {
    // The disk or the system refused (no space, read-only, locked), which is no sign the file
    // is bad: what it holds is read without writing anything, play goes on in memory, and the
    // next write tries the file again.
    Debug::Error(
        "Settings store {} cannot be opened for writing ({}); its settings are read and kept in memory, "
        "and saved when writing works again",
        file.string(), why);
    reopenPending = true;
    values.clear();
    strayRows = false;
    if (std::error_code ec; !std::filesystem::is_regular_file(file, ec)) return;
    // Reading a WAL file needs its index file, which a full disk may not let SQLite make: then
    // the main file alone is read, as it stood at the last checkpoint.
    const std::string immutable = "file:" + UriPath(std::filesystem::absolute(file).string()) + "?immutable=1";
    for (const auto& [flags, name] : {std::pair{SQLite::OPEN_READONLY, file.string()},
                                      std::pair{SQLite::OPEN_READONLY | SQLite::OPEN_URI, immutable}}) {
        try {
            OpenConnection(flags, name);
            bool haveTable = false;
            {
                SQLite::Statement kind(*db, "SELECT type FROM sqlite_schema WHERE name = 'prefs'");
                haveTable = kind.executeStep() && kind.getColumn(0).getString() == "table";
            }
            if (haveTable) Load();
            CloseConnection();
            return;
        } catch (const std::exception&) {
            CloseConnection();
            values.clear();
            strayRows = false;
        }
    }
    Debug::Error("Settings store {}: its settings cannot be read either; this session starts from defaults",
                 file.string());
}

bool SqliteStore::Reopen() {
    // Space may have come back: open the file for writing as at start and write everything the
    // session holds. Memory is the whole truth by now (it began as what the file held).
    try {
        OpenConnection(SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, file.string());
        {
            SQLite::Statement check(*db, "PRAGMA quick_check(1)");
            if (!check.executeStep() || check.getColumn(0).getString() != "ok") throw Unreadable("integrity check");
        }
        CheckOurs();
        {
            SQLite::Statement mode(*db, "PRAGMA journal_mode=WAL");
            mode.executeStep();
        }
        db->exec("PRAGMA synchronous=NORMAL");
        db->exec(
            "CREATE TABLE IF NOT EXISTS prefs ("
            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
        Prepare();
        sqlite3_busy_timeout(db->getHandle(), kPlayBusyTimeoutMs);
    } catch (const Unreadable& e) {
        // Someone else's file took its place meanwhile: leave it alone for this session.
        CloseConnection();
        reopenPending = false;
        Debug::Error("Settings store {} is not ours any more ({}); settings stay in memory this session", file.string(),
                     e.what());
        return false;
    } catch (const std::exception&) {
        CloseConnection();
        return false;  // still refused: already reported
    }
    reopenPending = false;
    failing = true;  // the file may lack anything: Resync rewrites it, and retries while writes fail
    Resync();
    return true;
}

void SqliteStore::CheckOurs() {
    bool haveTable = false;
    SQLite::Statement kind(*db, "SELECT type FROM sqlite_schema WHERE name = 'prefs'");
    if (kind.executeStep()) {
        if (kind.getColumn(0).getString() != "table") throw Unreadable("'prefs' is not a table");
        haveTable = true;
    }
    if (haveTable) return;
    // A database without our table but with tables of its own belongs to another program:
    // adding ours to it would mix two programs' data in one file.
    SQLite::Statement others(*db, "SELECT count(*) FROM sqlite_schema");
    if (others.executeStep() && others.getColumn(0).getInt64() > 0)
        throw Unreadable("a database of another program: it has tables but none of ours");
}

void SqliteStore::LoadAndPrepare() {
    // Everything that can show the file is not ours runs before the first write to it, so a
    // file moved aside is byte for byte what the player had.
    {
        SQLite::Statement check(*db, "PRAGMA quick_check(1)");
        std::string result = check.executeStep() ? check.getColumn(0).getString() : "no answer";
        if (result != "ok") throw Unreadable("integrity check: " + result);
    }
    CheckOurs();
    bool haveTable = false;
    {
        SQLite::Statement kind(*db, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'");
        haveTable = kind.executeStep();
    }
    if (haveTable) {
        Load();
        Prepare();
    }
    {
        SQLite::Statement mode(*db, "PRAGMA journal_mode=WAL");
        std::string got = mode.executeStep() ? mode.getColumn(0).getString() : "";
        std::transform(got.begin(), got.end(), got.begin(), [](unsigned char c) { return std::tolower(c); });
        if (got != "wal")
            Debug::LogWarning(
                fmt::format("Settings store {} runs in journal mode '{}' instead of WAL", file.string(), got));
    }
    db->exec("PRAGMA synchronous=NORMAL");
    if (!haveTable) {
        db->exec(
            "CREATE TABLE IF NOT EXISTS prefs ("
            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
        Prepare();
    }
}

void SqliteStore::Load() {
    Map loaded;
    SQLite::Statement rows(*db, "SELECT key, type, value FROM prefs");
    size_t skipped = 0;
    while (rows.executeStep()) {
        SQLite::Column k = rows.getColumn(0);
        SQLite::Column t = rows.getColumn(1);
        SQLite::Column v = rows.getColumn(2);
        if (k.getType() != SQLITE_TEXT || t.getType() != SQLITE_INTEGER) {
            ++skipped;
            continue;
        }
        const int64_t type = t.getInt64();
        if (type == kTypeInt && v.getType() == SQLITE_INTEGER && v.getInt64() >= std::numeric_limits<int32_t>::min() &&
            v.getInt64() <= std::numeric_limits<int32_t>::max()) {
            loaded.insert_or_assign(k.getString(), static_cast<int32_t>(v.getInt64()));
        } else if (type == kTypeFloat && v.getType() == SQLITE_INTEGER && v.getInt64() >= 0 &&
                   v.getInt64() <= std::numeric_limits<uint32_t>::max()) {
            loaded.insert_or_assign(k.getString(), std::bit_cast<float>(static_cast<uint32_t>(v.getInt64())));
        } else if (type == kTypeString && v.getType() == SQLITE_TEXT) {
            loaded.insert_or_assign(k.getString(), v.getString());
        } else {
            ++skipped;
        }
    }
    values = std::move(loaded);  // only a complete read replaces the map
    if (skipped > 0) {
        strayRows = true;
        Debug::Error("Settings store {}: {} unreadable entries ignored", file.string(), skipped);
    }
}

void SqliteStore::Prepare() {
    upsert = std::make_unique<SQLite::Statement>(
        *db,
        "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    erase = std::make_unique<SQLite::Statement>(*db, "DELETE FROM prefs WHERE key = ?1");
    eraseAll = std::make_unique<SQLite::Statement>(*db, "DELETE FROM prefs");
}

void SqliteStore::MoveAside(const std::string& why) {
    std::filesystem::path target = WithSuffix(file, ".corrupt-" + CorruptStamp());
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec); ++n)  // two failures within a second
        target = WithSuffix(file, fmt::format(".corrupt-{}-{}", CorruptStamp(), n));
    std::filesystem::rename(file, target, ec);
    if (ec) {
        Debug::Error(
            "Settings store {} is unreadable ({}) and cannot be moved aside ({}); "
            "settings are kept in memory only this session",
            file.string(), why, ec.message());
        return;
    }
    // The journal files belong to the moved file: a fresh database must not replay them.
    for (std::string_view side : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path from = WithSuffix(file, side);
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, WithSuffix(target, side), ec);
    }
    movedAside = target;
    Debug::Error("Settings store {} is unreadable ({}); moved aside to {} and started empty", file.string(), why,
                 target.filename().string());
}

// ---- reads ----------------------------------------------------------------------------------

int32_t SqliteStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float SqliteStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string SqliteStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values.find(key);
    const std::string* v = it == values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool SqliteStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

std::vector<StoreEntry> SqliteStore::All() const {
    std::vector<StoreEntry> out;
    out.reserve(values.size());
    for (const auto& [k, v] : values) out.push_back({k, v});
    std::sort(out.begin(), out.end(), [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
    return out;
}

// ---- writes ---------------------------------------------------------------------------------

void SqliteStore::SetInt(std::string_view key, int32_t value) {
    auto it = values.find(key);
    if (it != values.end()) {
        if (const int32_t* old = std::get_if<int32_t>(&it->second); old && *old == value) return;
        it->second = value;
    } else {
        it = values.emplace(std::string(key), value).first;
    }
    WriteRow(it->first, it->second);
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    auto it = values.find(key);
    if (it != values.end()) {
        // Bit patterns, not ==: 0 and -0 differ on disk, and NaN must not be rewritten forever.
        if (const float* old = std::get_if<float>(&it->second);
            old && std::bit_cast<uint32_t>(*old) == std::bit_cast<uint32_t>(value))
            return;
        it->second = value;
    } else {
        it = values.emplace(std::string(key), value).first;
    }
    WriteRow(it->first, it->second);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    auto it = values.find(key);
    if (it != values.end()) {
        if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == value) return;
        it->second = std::string(value);
    } else {
        it = values.emplace(std::string(key), std::string(value)).first;
    }
    WriteRow(it->first, it->second);
}

void SqliteStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) return;
    auto node = values.extract(it);
    EraseRow(node.key());
}

void SqliteStore::DeleteAll() {
    if (values.empty() && !strayRows) return;
    values.clear();
    if (!db) {
        if (reopenPending) Reopen();
        return;
    }
    if (failing) {
        Resync();
        return;
    }
    try {
        eraseAll->tryReset();
        ++sqlWrites;
        eraseAll->exec();
        eraseAll->tryReset();
        strayRows = false;
    } catch (const std::exception& e) {
        eraseAll->tryReset();
        WriteFailed("clearing", e);
    }
}

void SqliteStore::WriteRow(const std::string& key, const Value& value) {
    if (!db) {
        if (reopenPending) Reopen();  // on success everything, this value too, is written
        return;
    }
    if (failing) {
        Resync();
        return;
    }
    try {
        upsert->tryReset();
        upsert->bind(1, key);
        upsert->bind(2, static_cast<int32_t>(value.index()));
        if (const int32_t* i = std::get_if<int32_t>(&value))
            upsert->bind(3, *i);
        else if (const float* f = std::get_if<float>(&value))
            upsert->bind(3, static_cast<int64_t>(std::bit_cast<uint32_t>(*f)));
        else
            upsert->bind(3, std::get<std::string>(value));
        ++sqlWrites;
        upsert->exec();
        upsert->tryReset();
    } catch (const std::exception& e) {
        upsert->tryReset();
        WriteFailed("writing", e);
    }
}

void SqliteStore::EraseRow(const std::string& key) {
    if (!db) {
        if (reopenPending) Reopen();  // on success everything, this value too, is written
        return;
    }
    if (failing) {
        Resync();
        return;
    }
    try {
        erase->tryReset();
        erase->bind(1, key);
        ++sqlWrites;
        erase->exec();
        erase->tryReset();
    } catch (const std::exception& e) {
        erase->tryReset();
        WriteFailed("deleting", e);
    }
}

bool SqliteStore::Resync() {
    // After a failed write the disk may lack any number of changes: rewrite the table from
    // memory in one transaction. The table holds a few hundred small rows at most.
    try {
        SQLite::Transaction tx(*db);
        eraseAll->tryReset();
        ++sqlWrites;
        eraseAll->exec();
        eraseAll->tryReset();
        for (const auto& [k, v] : values) {
            upsert->tryReset();
            upsert->bind(1, k);
            upsert->bind(2, static_cast<int32_t>(v.index()));
            if (const int32_t* i = std::get_if<int32_t>(&v))
                upsert->bind(3, *i);
            else if (const float* f = std::get_if<float>(&v))
                upsert->bind(3, static_cast<int64_t>(std::bit_cast<uint32_t>(*f)));
            else
                upsert->bind(3, std::get<std::string>(v));
            ++sqlWrites;
            upsert->exec();
        }
        upsert->tryReset();
        tx.commit();
    } catch (const std::exception&) {
        upsert->tryReset();
        eraseAll->tryReset();
        return false;  // still failing: already reported
    }
    failing = false;
    strayRows = false;
    Debug::Log(fmt::format("Settings store {}: writes succeed again, every setting is saved", file.string()));
    return true;
}

void SqliteStore::WriteFailed(const char* what, const std::exception& e) {
    if (!failing)
        Debug::Error(
            "Settings store {}: {} failed ({}); settings stay in memory and are saved when writing works again",
            file.string(), what, e.what());
    failing = true;
}

void SqliteStore::Checkpoint() {
    if (!db && !(reopenPending && Reopen())) return;
    // The game pauses or quits here: a moment's wait for another writer is worth the save.
    struct Patient {
        SQLite::Database& db;
        explicit Patient(SQLite::Database& d) : db(d) { sqlite3_busy_timeout(db.getHandle(), kBusyTimeoutMs); }
        ~Patient() { sqlite3_busy_timeout(db.getHandle(), kPlayBusyTimeoutMs); }
    } patient(*db);
    if (failing && !Resync()) return;
    try {
        SQLite::Statement cp(*db, "PRAGMA wal_checkpoint(TRUNCATE)");
        if (cp.executeStep() && cp.getColumn(0).getInt() != 0)
            Debug::LogWarning(
                fmt::format("Settings store {}: checkpoint incomplete, the database is busy", file.string()));
    } catch (const std::exception& e) {
        Debug::Error("Settings store {}: checkpoint failed ({})", file.string(), e.what());
    }
}

}  // namespace rf
