// The main-thread dispatcher: any thread queues an action, the main thread runs the queue once
// per frame (SdkServices drains it in Phase::Input, before the frame's Update calls).
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rf {

class MainThreadDispatcher {
public:
    using Action = std::function<void()>;

    /// The thread that constructs the dispatcher is its main thread.
    MainThreadDispatcher();
    MainThreadDispatcher(const MainThreadDispatcher&) = delete;
    MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

    /// Thread-safe. The action runs on the main thread at the next Drain().
    void Enqueue(Action action);

    /// Main thread only. Runs, in the order they were queued, the actions queued before this
    /// call; actions queued while it runs wait for the next Drain (so a report that queues
    /// another cannot keep a frame busy forever). An action that throws is logged and the
    /// rest still run. Answers how many ran.
    std::size_t Drain();

    /// Thread-safe.
    std::size_t Pending() const;
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

private:
    mutable std::mutex mutex_;
    std::vector<Action> queue_;
    std::thread::id mainThread_;
};

}  // namespace rf
