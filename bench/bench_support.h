// What the game benchmarks share: the program's allocation counter (the counting operator new
// lives in gym_bench.cpp) and a game session of a fresh install on a temporary data folder.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "game/game_session.h"

namespace rfbench {

/// Switches counting on or off for this thread around the code measured.
void CountAllocations(bool on);
/// Allocations counted so far, on every thread that had counting on.
uint64_t Allocations();

inline constexpr float kDt = 1.0f / 60;

/// A fresh install on its own temporary folder, its first frame run, removed at the end.
struct FreshSession {
    std::filesystem::path dir;
    std::unique_ptr<rf::GameSession> session;

    /// `name` starts the folder's name; mkdtemp makes the rest, so two benchmarks run at once
    /// (from two checkouts) never share a folder.
    explicit FreshSession(const std::string& name) : dir(MakeFolder(name)) {
        rf::Debug::SetConsole(false);
        rf::SessionOptions o;
        o.dataDir = dir;
        o.fresh = true;
        o.deterministic = true;
        session = std::make_unique<rf::GameSession>(o);
        session->Step(kDt);
    }
    ~FreshSession() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Step(kDt);
    }

private:
    static std::filesystem::path MakeFolder(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }
};

}  // namespace rfbench
