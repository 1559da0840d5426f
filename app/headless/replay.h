// Replay: reads a recorded session (app/headless/session_record.h), checks every line before
// anything runs, then plays it headless at full speed in a scratch data folder (the player's
// own progress is never touched) and digests the final state: saved progress, analytics
// events and the active scene's object tree. The same file gives the same digest every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rf {

/// A recorded session that passed every check, line by line.
struct ReplayFile {
    nlohmann::json header;
    struct Line {
        int number = 0;  // 1-based line in the file
        nlohmann::json value;
    };
    std::vector<Line> lines;  // every line after the first
};

/// Reads and checks a whole file. On the first fault answers false with "line N: what".
/// Never throws, whatever the bytes.
bool ParseReplay(std::istream& in, ReplayFile& out, std::string& error);

struct ReplayOptions {
    std::filesystem::path contentDir;
    /// Stop before the first line recorded at this frame or later (-1: play it all).
    int64_t untilFrame = -1;
    /// Called after every frame played (the window or offscreen renderer); false stops.
    std::function<bool()> afterFrame;
};

/// The final state of a replay and its digests.
struct ReplayResult {
    uint64_t frame = 0;
    nlohmann::json prefs;   // key → {type, value}
    nlohmann::json events;  // [{seq, name, params}]
    nlohmann::json scene;   // {index, name, objects: tree}
    std::string prefsDigest, eventsDigest, sceneDigest, digest;
    /// The recording's own final digest when it ended normally (then equal to `digest`).
    std::string recordedDigest;
    /// The summary the command prints.
    std::string Summary() const;
};

class GameSession;

/// The state a replay digests, taken from a running game (the end of a recording, too).
ReplayResult CaptureState(GameSession& session);

/// Plays a checked file. Answers false with a reason when the file belongs to another
/// version or other content, or when the replay stops following the recording: a line
/// recorded at another frame than the replay reached, or a final digest other than the one
/// the recording ended with.
/// `atEnd` runs with the game still live after the last line (a screenshot of it).
bool RunReplay(const ReplayFile& file, const ReplayOptions& options, ReplayResult& result, std::string& error,
               const std::function<void()>& atEnd = {});

}  // namespace rf
