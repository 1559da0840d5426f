// Debug log sinks. The buffer keeps the most recent lines so a long session cannot grow it
// without bound; sequence numbers stay monotonic across trimming.
#include "engine/core/log.h"

#include <cstdlib>
#include <deque>
#include <memory>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/scene_object.h"

namespace rf {
namespace {

constexpr std::size_t kMaxBufferedLines = 20000;

struct LogState {
    std::deque<LogLine> lines;
    uint64_t nextSeq = 0;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleOn = true;

    LogState() {
        const char* env = std::getenv("RINGFORGE_LOG");
        if (env && std::string_view(env) == "off") consoleOn = false;
        console = std::make_shared<spdlog::logger>("ringforge", std::make_shared<spdlog::sinks::stderr_sink_st>());
        console->set_pattern("[%l] %v");
    }
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(LogLevel level, std::string_view text, const Object* context) {
    LogState& s = State();
    std::string line(text);
    if (context) {
        const std::string path = PathOfObject(context);
        if (!path.empty()) line += fmt::format(" (on {})", path);
    }
    const auto spdLevel = level == LogLevel::Error     ? spdlog::level::err
                          : level == LogLevel::Warning ? spdlog::level::warn
                                                       : spdlog::level::info;
    if (s.consoleOn) s.console->log(spdLevel, line);
    if (s.file) {
        s.file->log(spdLevel, line);
        s.file->flush();
    }
    s.lines.push_back({s.nextSeq++, level, std::move(line)});
    if (s.lines.size() > kMaxBufferedLines) s.lines.pop_front();
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Debug::Log(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Debug::LogWarning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Debug::LogError(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }

std::vector<LogLine> Debug::Lines(uint64_t since) {
    std::vector<LogLine> out;
    for (const auto& l : State().lines)
        if (l.seq >= since) out.push_back(l);
    return out;
}

uint64_t Debug::NextSeq() { return State().nextSeq; }

bool Debug::Contains(std::string_view text, uint64_t since) {
    for (const auto& l : State().lines)
        if (l.seq >= since && l.text.find(text) != std::string::npos) return true;
    return false;
}

void Debug::SetLogFile(const std::filesystem::path& file) {
    LogState& s = State();
    s.file.reset();
    if (file.empty()) return;
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(file.string(), false);
        s.file = std::make_shared<spdlog::logger>("ringforge-file", sink);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    } catch (const std::exception& e) {
        Write(LogLevel::Error, fmt::format("cannot open log file {}: {}", file.string(), e.what()), nullptr);
    }
}

void Debug::SetConsole(bool on) { State().consoleOn = on; }

bool Debug::Console() { return State().consoleOn; }

void Debug::ClearBuffer() { State().lines.clear(); }

void Debug::Restart() {
    State().lines.clear();
    State().nextSeq = 0;
}

}  // namespace rf
