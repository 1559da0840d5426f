// The persistent key-value settings store: 32-bit ints, 32-bit floats and texts under text
// keys, in SQLite (WAL journal, synchronous=NORMAL). Reads come from memory; each changed
// write is committed before Set returns; an unchanged write is skipped. A file that is not a
// database, or is corrupt, is logged, moved aside as prefs.sqlite3.corrupt-<time> and
// replaced by an empty store: the game always starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rf {

enum class StoreType { Int, Float, String };

struct StoreEntry {
    std::string key;
    std::variant<int32_t, float, std::string> value;
    StoreType Type() const { return static_cast<StoreType>(value.index()); }
};

class SettingsStore {
public:
    /// Opens (or creates) the store file. Never throws: a corrupt file is moved aside.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);
    /// A store that keeps nothing on disk (tests, benchmarks).
    static std::unique_ptr<SettingsStore> OpenInMemory();
    virtual ~SettingsStore() = default;

    /// A key stored with another type than the one read answers the default.
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    /// Every stored key in key order (the automation driver's prefs).
    virtual std::vector<StoreEntry> All() const = 0;
    /// A full WAL checkpoint (on pause and quit).
    virtual void Checkpoint() = 0;
    /// True when everything set so far is on disk; false while changes live only in memory
    /// (a store without a file, a full disk).
    virtual bool Saved() const = 0;
};

/// The store the game reads and writes. Front-ends install one at start; until then (and in
/// tests that install none) an in-memory store answers.
class PlayerPrefs {
public:
    static SettingsStore& Store();
    /// Installs a store (owned here); null installs a fresh in-memory one.
    static void Install(std::unique_ptr<SettingsStore> store);

    static int32_t GetInt(std::string_view key, int32_t d = 0) { return Store().GetInt(key, d); }
    static float GetFloat(std::string_view key, float d = 0) { return Store().GetFloat(key, d); }
    static std::string GetString(std::string_view key, std::string_view d = {}) { return Store().GetString(key, d); }
    static void SetInt(std::string_view key, int32_t v) {
        Touch();
        Store().SetInt(key, v);
    }
    static void SetFloat(std::string_view key, float v) {
        Touch();
        Store().SetFloat(key, v);
    }
    static void SetString(std::string_view key, std::string_view v) {
        Touch();
        Store().SetString(key, v);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) {
        Touch();
        Store().DeleteKey(key);
    }
    static void DeleteAll() {
        Touch();
        Store().DeleteAll();
    }

    /// Moves on with every write, delete and store installed: a reader that keeps what it read
    /// (the HUD, the money counter) reads the store again only when this changed.
    static uint64_t Revision() { return revision_; }

private:
    static void Touch() { ++revision_; }
    static inline uint64_t revision_ = 1;
};

}  // namespace rf
