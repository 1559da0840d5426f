// The dispatcher's queue swap: the lock is held only to take the batch, never while an
// action runs, so an action may enqueue (or call an SDK that enqueues) without deadlock.
#include "engine/sdk/main_thread_dispatcher.h"

#include <cassert>
#include <exception>
#include <fmt/format.h>

#include "engine/core/log.h"

namespace rf {

MainThreadDispatcher::MainThreadDispatcher() : mainThread_(std::this_thread::get_id()) {}

void MainThreadDispatcher::Enqueue(Action action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

std::size_t MainThreadDispatcher::Drain() {
    assert(IsMainThread() && "MainThreadDispatcher::Drain runs on the main thread");
    std::vector<Action> batch;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return 0;
        batch.swap(queue_);
    }
    std::size_t ran = 0;
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Debug::LogError(fmt::format("A main-thread action failed: {}", e.what()));
        } catch (...) {
            Debug::LogError("A main-thread action failed with an unknown error");
        }
        ++ran;
    }
    return ran;
}

std::size_t MainThreadDispatcher::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace rf
