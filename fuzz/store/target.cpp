// Fuzz target of the settings store: any bytes as the store file must open (or be moved
// aside), answer reads, take writes, checkpoint and reopen without crashing.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/store/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

/// One temp folder per process, removed at exit.
struct TempDir {
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "rf_store_fuzz_XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
        rf::Debug::SetConsole(false);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

const fs::path& Dir() {
    static const TempDir dir;
    return dir.path;
}

void Exercise(rf::SettingsStore& s) {
    for (const auto& e : s.All()) {
        (void)s.GetInt(e.key, 1);
        (void)s.GetFloat(e.key, 1.f);
        (void)s.GetString(e.key, "d");
        (void)s.HasKey(e.key);
    }
    s.SetInt("LevelCurrent", 4);
    s.SetFloat("Music", 0.25f);
    s.SetString("Money", "1.5E+15");
    s.DeleteKey("Hp");
    s.Checkpoint();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = Dir() / "prefs.sqlite3";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Dir(), ec)) fs::remove(e.path(), ec);
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    {
        rf::SqliteStore s(file);
        Exercise(s);
    }
    {
        rf::SqliteStore again(file);  // what the first open left behind must open cleanly
        Exercise(again);
    }
    rf::Debug::ClearBuffer();
    return 0;
}
