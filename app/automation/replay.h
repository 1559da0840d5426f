// Replay: reads a recorded session (app/automation/session_record.h), checks every line before
// anything runs (streaming: one line in memory at a time, whatever the file's size), then plays
// it, reading the file again line by line, headless at full speed in a scratch data folder (the player's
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

/// A recorded session that passed every check, line by line. Only what the checks learnt is
/// kept; the lines are read again from `in` as they are played.
struct ReplayFile {
    nlohmann::json header;
    std::istream* in = nullptr;  // the checked file, from its start (seekable)
    int lines = 0;               // lines after the first
    /// F5 reloads of the scene files in the session: they replay against the files as they
    /// are now, so the replay cannot show that it plays as the session did.
    int reloads = 0;
    int endLine = 0;  // the closing line's number (0: the session did not end normally)
    std::string endDigest;
};

/// Reads and checks a whole file, keeping one line at a time. On the first fault answers false
/// with "line N: what". Never throws, whatever the bytes. `in` must outlive the replay.
bool ParseReplay(std::istream& in, ReplayFile& out, std::string& error);

/// The warning a replay of `file` prints, or empty: a session with reloads cannot be verified.
std::string ReplayWarning(const ReplayFile& file);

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
class Engine;
ReplayResult CaptureState(Engine& engine);

/// Plays a checked file. Answers false with a reason when the file belongs to another
/// version or other content, or when the replay stops following the recording: a line
/// recorded at another frame than the replay reached, or a final digest other than the one
/// the recording ended with.
/// `atEnd` runs with the game still live after the last line (a screenshot of it).
bool RunReplay(const ReplayFile& file, const ReplayOptions& options, ReplayResult& result, std::string& error,
               const std::function<void()>& atEnd = {});

}  // namespace rf
