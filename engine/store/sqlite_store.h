// The file-backed settings store: every value lives in a map read from memory and in one
// SQLite table (key, type, value) written through at once. It owns the database connection,
// the recovery from an unreadable file and the retry of writes that failed at run time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/store/settings_store.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace rf {

/// Usage rules:
/// - Main thread only; one store per file (a second open of the same file is not coordinated).
/// - Nothing here throws: SQLite failures are logged with Debug::LogError and the store keeps
///   answering from memory.
/// - A value set while the disk refuses writes stays readable and is written again, together
///   with everything else changed meanwhile, by the next write or Checkpoint that succeeds.
/// - A file that cannot be opened for writing at start (a full disk) is read as it is, and the
///   next write or Checkpoint opens it again: the same retry as a write refused later.
class SqliteStore final : public SettingsStore {
public:
    /// `vfsName`: the SQLite file layer to use (empty: the system's); tests pass one that fails.
    explicit SqliteStore(std::filesystem::path file, std::string vfsName = {});
    ~SqliteStore() override;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<StoreEntry> All() const override;
    void Checkpoint() override;

    /// SQL write statements executed so far (upserts, deletes, resyncs); skipped writes add none.
    uint64_t SqlWrites() const { return sqlWrites; }
    /// False while the file cannot be opened for writing: values then live in memory and the
    /// next write tries the file again.
    bool IsPersistent() const { return db != nullptr; }
    bool Saved() const override { return db != nullptr && !failing; }
    /// Where an unreadable file was moved at open; empty when none was.
    const std::filesystem::path& MovedAside() const { return movedAside; }
    /// The connection itself, for tests that simulate a full disk. Null when not persistent.
    SQLite::Database* Connection() const { return db.get(); }

private:
    using Value = std::variant<int32_t, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    void OpenFile();
    void OpenConnection(int flags, const std::string& name);
    void CannotOpen(const std::string& why);
    bool Reopen();
    void CheckOurs();
    void LoadAndPrepare();
    void Load();
    void Prepare();
    void MoveAside(const std::string& why);
    void Put(std::string_view key, Value value);
    void WriteRow(const std::string& key, const Value& value);
    void EraseRow(const std::string& key);
    bool Resync();
    void WriteFailed(const char* what, const std::exception& e);
    void CloseConnection();

    std::filesystem::path file;
    std::string vfs;
    Map values;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<SQLite::Statement> upsert;
    std::unique_ptr<SQLite::Statement> erase;
    std::unique_ptr<SQLite::Statement> eraseAll;
    std::filesystem::path movedAside;
    uint64_t sqlWrites = 0;
    bool failing = false;        // a write failed; the next one rewrites the table from memory
    bool strayRows = false;      // rows on disk that could not be read into the map
    bool reopenPending = false;  // the file could not be opened for writing; writes try again
};

}  // namespace rf
