// The debug log: info, warning and error lines with an optional context object (its path in
// the scene ends the line), written to standard error and to a file in the data folder through
// spdlog, and kept in a numbered in-memory buffer that tests and the automation driver read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    uint64_t seq = 0;
    LogLevel level = LogLevel::Info;
    std::string text;
};

const char* ToString(LogLevel level);

class Debug {
public:
    static void Log(std::string_view text, const Object* context = nullptr);
    static void LogWarning(std::string_view text, const Object* context = nullptr);
    static void LogError(std::string_view text, const Object* context = nullptr);

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Log(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        LogError(fmt::format(f, std::forward<A>(a)...));
    }
    /// The one way to report an error about an object (a scene object or one of its
    /// components): the line ends with the object's path in its scene, "(on Canvas/Hud/BtnHp)".
    template <class... A>
    static void Error(const Object* obj, fmt::format_string<A...> f, A&&... a) {
        LogError(fmt::format(f, std::forward<A>(a)...), obj);
    }

    /// Lines with a sequence number >= since (sequence numbers start at 0).
    static std::vector<LogLine> Lines(uint64_t since = 0);
    static uint64_t NextSeq();
    /// True when a line at or above the level containing the text was logged since `since`.
    static bool Contains(std::string_view text, uint64_t since = 0);

    /// Also append to this file from now on (the data folder's log). Empty path: stop.
    static void SetLogFile(const std::filesystem::path& file);
    /// Standard error output on or off (the buffer and the file always receive lines).
    static void SetConsole(bool on);
    static bool Console();
    /// Drops the buffer (tests). Sequence numbers keep counting.
    static void ClearBuffer();
    /// Drops the buffer and numbers lines from 0 again: a new game session in this process.
    static void Restart();
};

}  // namespace rf
