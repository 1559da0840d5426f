// SessionRecorder: writes a session as it happens, one JSON object per line, flushed line by
// line so a crash loses at most the frame being played: the start (version, content digest,
// seed, options, the saved progress before the game started), then every frame's inputs and
// time in the window, every request that changes the game in the driver (docs/replay.md).
// The replay command (app/automation/replay.h) reads it back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/input.h"
#include "game/game_session.h"

namespace rf {

class SettingsStore;

/// The file format's number: a replay reads only files of its own format.
constexpr int kReplayFormat = 1;
/// The first line's "t".
constexpr const char* kReplayMagic = "ringforge-replay";

/// A digest of every file of a content folder (names and bytes, in name order), as 16 hex
/// digits: a replay against other content would not play the same game.
std::string ContentDigest(const std::filesystem::path& contentDir);
/// 64-bit FNV-1a of `text` as 16 hex digits.
std::string DigestText(std::string_view text);

/// The saved progress in a data folder before a game starts there: key → {type, value}.
/// A fresh start (or no store yet) is empty.
nlohmann::json StartingPrefs(const std::filesystem::path& dataDir, bool fresh);
/// The store the game runs on now, in the same form (the driver's prefs answer).
nlohmann::json CurrentPrefs();
/// A store's every entry in the same form (the page's, kept in the browser's storage).
nlohmann::json PrefsOf(const SettingsStore& store);

/// An input event as a recorded array: ["move", x, y], ["down", x, y], ["up", x, y], ["key", K]
/// (pressed), ["hold", K] and ["lift", K] (a held key goes down, comes up).
nlohmann::json InputEventJson(const InputEvent& e);

class SessionRecorder {
public:
    /// "drive", "window" or "offscreen".
    explicit SessionRecorder(std::string mode);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    /// Writes to `file` (replaced) as well; false with a reason when it cannot be created.
    bool OpenFile(const std::filesystem::path& file, std::string& error);
    /// Keeps every line in memory too, so the session can be saved later (the inspector).
    void KeepInMemory() { keep_ = true; }
    const std::string& Mode() const { return mode_; }

    /// The first line: call once the game has started. `clock` is the window's real start
    /// moment (null for the virtual clock of headless runs).
    void Start(const GameSession& session, const nlohmann::json& startPrefs, const nlohmann::json& clock);
    /// Listens to the input queue from now on; the events go into the next Frame line.
    void ListenToInput();
    /// One frame about to run: its number, dt, the window's clock (seconds since the start)
    /// and the screen size when it changed, and the input queued since the last frame.
    void Frame(float dt, std::optional<double> wall, int screenW, int screenH);
    /// A request that changes the game (driver requests, the inspector's edits).
    void Request(const nlohmann::json& req);
    void Pause(bool paused);
    void Reload();
    /// The last line of a session that ended normally, with the digest of its final state
    /// (the replay checks that it ends in the same one).
    void End(GameSession& session);

    /// Writes everything recorded so far to `file`, closed by an end line with the digest of
    /// the state now (the session goes on); empty on success, else why not.
    std::string SaveCopy(const std::filesystem::path& file) const;
    /// Lines kept in memory stop at this size (the session goes on, unsaved from there).
    static constexpr std::size_t kMaxMemoryBytes = std::size_t{256} << 20;

private:
    void Write(const nlohmann::json& line);

    std::string mode_;
    std::ofstream file_;
    bool keep_ = false;
    bool memoryFull_ = false;
    std::string memory_;
    std::vector<InputEvent> pending_;
    int lastW_ = 0, lastH_ = 0;
    bool ended_ = false;
};

}  // namespace rf
