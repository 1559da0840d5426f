// Speed of the settings store on a real file: a read from memory, a write of an unchanged
// value (skipped) and a changed write (one committed SQLite transaction).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/store/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

/// A store in a fresh temp folder, filled like a player's save, removed afterwards.
struct TempStore {
    TempStore() {
        std::string tmpl = (fs::temp_directory_path() / "rf_store_bench_XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        store = std::make_unique<rf::SqliteStore>(dir / "prefs.sqlite3");
        for (int i = 0; i < 100; ++i) store->SetInt("MergeItemById" + std::to_string(i), i);
        store->SetInt("LevelCurrent", 3);
        store->SetFloat("Music", 0.5f);
        store->SetString("Money", "250.5");
    }
    ~TempStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<rf::SqliteStore> store;
};

void BM_StoreReadInt(benchmark::State& state) {
    TempStore t;
    constexpr std::string_view key = "LevelCurrent";
    for (auto _ : state) benchmark::DoNotOptimize(t.store->GetInt(key, 0));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreReadString(benchmark::State& state) {
    TempStore t;
    for (auto _ : state) benchmark::DoNotOptimize(t.store->GetString("Money"));
}
BENCHMARK(BM_StoreReadString);

void BM_StoreUnchangedWrite(benchmark::State& state) {
    TempStore t;
    for (auto _ : state) t.store->SetInt("LevelCurrent", 3);
    if (t.store->SqlWrites() != 103) state.SkipWithError("an unchanged write reached SQLite");
}
BENCHMARK(BM_StoreUnchangedWrite);

void BM_StoreUnchangedWriteString(benchmark::State& state) {
    TempStore t;
    for (auto _ : state) t.store->SetString("Money", "250.5");
}
BENCHMARK(BM_StoreUnchangedWriteString);

void BM_StoreChangedWrite(benchmark::State& state) {
    TempStore t;
    int32_t v = 0;
    for (auto _ : state) t.store->SetInt("LevelCurrent", ++v);
}
BENCHMARK(BM_StoreChangedWrite);

void BM_StoreCheckpoint(benchmark::State& state) {
    TempStore t;
    int32_t v = 0;
    for (auto _ : state) {
        t.store->SetInt("LevelCurrent", ++v);
        t.store->Checkpoint();
    }
}
BENCHMARK(BM_StoreCheckpoint);

}  // namespace
