// One running game: the engine, the saved-progress store in the data folder, the content, the
// registered scenes and scene 0 loaded. The desktop window, the headless driver and the
// end-to-end tests all start the game through this, so they start it the same way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/store/device_clock.h"
#include "game/content/content_changes.h"

namespace rf {

struct SessionOptions {
    std::filesystem::path dataDir;     // empty: the default data folder
    std::filesystem::path logFile;     // empty: ringforge.log in the data folder
    std::filesystem::path contentDir;  // empty: the installed content
    uint64_t seed = 1;
    bool fresh = false;          // start from an empty store (a fresh install)
    bool deterministic = false;  // headless: virtual clocks, ad network on engine time
    bool dev = false;            // development controls
    /// Saved progress kept in memory only, never written to the data folder (the simulator:
    /// its store serves one run of the bot and nobody keeps it). The game's own sessions
    /// always use the store file.
    bool storeInMemory = false;
    /// The language to play in (--lang): empty for the saved choice, else `systemLanguages`.
    std::string language;
    /// The system's languages, most wanted first (the desktop's locale, the page's
    /// navigator.languages); empty: English unless a choice was saved.
    std::vector<std::string> systemLanguages;
    /// Ad network options as given on the command line ("--ad-fill", value), applied last.
    std::vector<std::pair<std::string, std::string>> adOptions;
    /// Changes made to the content tables in memory before they are checked (a design variant).
    std::vector<ContentChange> contentChanges;
    /// Deterministic runs only: where the device clock's "now" comes from instead of the fixed
    /// start moment moving with unscaled time (a recorded window session and its replay).
    std::function<DeviceClock::TimePoint()> clock;
};

class GameSession {
public:
    /// Starts the game. On failure (invalid content, unusable data folder) Ok() is false and
    /// Errors() says why, one line each; nothing has been started then.
    explicit GameSession(SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool Ok() const { return errors_.empty(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    Engine& GetEngine() { return *engine_; }
    const SessionOptions& Options() const { return options_; }

    /// Runs one frame of `dt` seconds.
    void Step(float dt);
    /// Called after every frame Step runs, from wherever it runs (a replay renders each one).
    void SetAfterStep(std::function<void()> afterStep) { afterStep_ = std::move(afterStep); }
    /// Pause / resume as the application going to the background and back (syncs the store).
    void SetPaused(bool paused);
    /// A full sync of the store (before quitting).
    void Shutdown();

private:
    SessionOptions options_;
    std::vector<std::string> errors_;
    std::unique_ptr<Engine> engine_;
    std::function<void()> afterStep_;
    bool shutDown_ = false;
};

}  // namespace rf
