// The analytics SDK stand-in: a dependency check answered on a task thread of its own, and
// events (a name and at most one text or 32-bit integer parameter) appended as JSON lines to
// analytics.jsonl in the data folder and kept in memory, numbered, for the driver and tests.
//
// - LogEvent is thread-safe and never fails the caller: a file that cannot be written is
//   logged once (per file path) and the events stay in memory.
// - Diagnostics raised off the main thread are handed to the main thread (the engine's log
//   is main-thread only).
// - The destructor joins every task thread; a continuation still running finishes first.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/sdk/main_thread_dispatcher.h"

namespace rf {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

/// The SDK's default application handle.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

struct AnalyticsEvent {
    uint64_t seq = 0;
    std::string time;  // UTC, ISO 8601 with milliseconds
    std::string name;
    nlohmann::json params = nlohmann::json::object();
    /// {"seq", "name", "params"}: the driver's form.
    nlohmann::json ToJson() const;
};

class AnalyticsSdk {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    /// Events kept in memory; older ones are dropped (sequence numbers keep counting).
    static constexpr std::size_t kMaxEventsKept = 100000;

    using DependencyContinuation = std::function<void(DependencyStatus status)>;

    /// `dispatcher` must outlive the SDK; its main thread is the SDK's main thread.
    explicit AnalyticsSdk(MainThreadDispatcher& dispatcher);
    ~AnalyticsSdk();
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    /// The SDK's product name ("Init_" + this names the start-up event).
    static std::string ProductName() { return "Insights"; }

    /// Checks (and, in a real SDK, repairs) what the SDK needs; `continuation` runs on the
    /// SDK's task thread with the answer. Code there must not touch the engine: use LogEvent
    /// (thread-safe) or hand work to the dispatcher.
    void CheckAndFixDependenciesAsync(DependencyContinuation continuation);
    /// The same check, with the continuation handed to the main thread (next Drain).
    void CheckAndFixDependenciesAsyncOnMainThread(DependencyContinuation continuation);
    /// Waits for every check started so far to answer (tests; no timing involved).
    void WaitForPendingChecks();
    /// Deterministic runs: checks started from now on wait until RunDeferredChecks, which
    /// runs each on its task thread and waits for it, so their events land at a set frame.
    void SetDeferredChecks(bool deferred);
    /// Runs the deferred checks (each on a task thread of its own) and waits for them.
    void RunDeferredChecks();
    /// What the next checks answer (default Available).
    void SetDependencyStatus(DependencyStatus status);

    /// The default application handle; lives as long as the SDK.
    AnalyticsApp* DefaultApp() { return &app_; }

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, std::string_view parameter, std::string_view value);
    void LogEvent(std::string_view name, std::string_view parameter, int32_t value);

    /// Events with a sequence number >= since, oldest first.
    std::vector<AnalyticsEvent> Events(uint64_t since = 0) const;
    /// Forgets the events kept in memory (the file keeps them; sequence numbers keep counting):
    /// a long headless run that never asks for them keeps its memory flat.
    void DropKeptEvents();
    uint64_t NextSeq() const;
    /// Where events are appended: the data folder (as of the last main-thread event).
    std::filesystem::path FilePath() const;

    /// Names the SDK accepts for events and parameters: a letter, then letters, digits or
    /// underscores, at most 40 in all.
    static bool IsValidName(std::string_view name);

private:
    void Record(std::string_view name, nlohmann::json params);
    void AppendLocked(const AnalyticsEvent& e);
    void Report(std::string text);
    void StartCheck(DependencyContinuation continuation, bool onMainThread);

    MainThreadDispatcher& dispatcher_;
    AnalyticsApp app_;

    mutable std::mutex mutex_;
    std::deque<AnalyticsEvent> events_;
    uint64_t nextSeq_ = 0;
    std::filesystem::path filePath_;
    std::filesystem::path openPath_;
    std::ofstream file_;
    bool writeFailed_ = false;  // for filePath_: reported once, no more attempts
    DependencyStatus dependencyStatus_ = DependencyStatus::Available;

    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
    bool deferChecks_ = false;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace rf
