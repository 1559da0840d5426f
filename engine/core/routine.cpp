// The routine scheduler. Entries are kept in start order; ended entries are swept after the
// tick so that ending a routine from inside another never invalidates the loop.
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace rf {

namespace {
// A wait that lands within this much of its target counts as done: float frame steps that
// add up to the wait (60 x 1/60) must not cost an extra frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void RoutineWait::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.predicate = std::move(predicate);
    switch (kind) {
        case WaitKind::Scaled: p.until = Time::TimeSinceStartPrecise() + seconds; break;
        case WaitKind::Unscaled: p.until = Time::UnscaledTimePrecise() + seconds; break;
        case WaitKind::NextFrame: p.afterFrame = Time::FrameCount(); break;
        default: break;
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    entries_.push_back({++nextId_, Ref<Component>(&owner), h, false});
    const uint64_t id = nextId_;
    // Run to the first await now. The vector may grow while it runs, so find it again after.
    running_.push_back(id);
    h.resume();
    running_.pop_back();
    for (auto& e : entries_) {
        if (e.id != id) continue;
        if (e.ended || h.done()) {
            e.ended = true;
            dirty_ = true;
            h.destroy();
            e.handle = {};
        }
        break;
    }
    return {id};
}

void RoutineScheduler::End(Entry& e) {
    if (e.ended) return;
    e.ended = true;
    dirty_ = true;
    if (std::find(running_.begin(), running_.end(), e.id) != running_.end()) return;  // destroyed once it suspends
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!h) return;
    for (auto& e : entries_)
        if (e.id == h.id) {
            End(e);
            return;
        }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_)
        if (!e.ended && e.owner.Get() == &owner) End(e);
}

bool RoutineScheduler::Ready(const Routine::promise_type& p) const {
    switch (p.wait) {
        case WaitKind::None: return true;
        case WaitKind::NextFrame: return Time::FrameCount() > p.afterFrame;
        case WaitKind::Scaled: return Time::TimeSinceStartPrecise() + kTimeEpsilon >= p.until;
        case WaitKind::Unscaled: return Time::UnscaledTimePrecise() + kTimeEpsilon >= p.until;
        case WaitKind::Until: return !p.predicate || p.predicate();
    }
    return true;
}

void RoutineScheduler::Tick() {
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].ended) continue;
        if (!entries_[i].owner) {
            End(entries_[i]);
            continue;
        }
        Routine::Handle h = entries_[i].handle;
        if (!Ready(h.promise())) continue;
        h.promise().wait = WaitKind::None;
        const uint64_t id = entries_[i].id;
        // resume() may start routines (growing the vector); keep the handle, not the entry.
        running_.push_back(id);
        h.resume();
        running_.pop_back();
        Entry& e = entries_[i];
        if (e.id == id && (e.ended || h.done())) {
            e.ended = true;
            dirty_ = true;
            h.destroy();
            e.handle = {};
        }
    }
    if (dirty_) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.ended; }),
                       entries_.end());
        dirty_ = false;
    }
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.ended; }));
}

void RoutineScheduler::Invoke(Component& owner, std::string name, float delay, float repeat) {
    calls_.push_back(
        {Ref<Component>(&owner), std::move(name), Time::TimeSinceStartPrecise() + std::max(0.0f, delay), repeat});
}

void RoutineScheduler::CancelInvoke(const Component& owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.owner.Get() == &owner && c.name == name) c.cancelled = true;
}

void RoutineScheduler::CancelInvoke(const Component& owner) {
    for (auto& c : calls_)
        if (c.owner.Get() == &owner) c.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& owner, std::string_view name) const {
    for (const auto& c : calls_)
        if (!c.cancelled && c.owner.Get() == &owner && c.name == name) return true;
    return false;
}

void RoutineScheduler::TickInvokes() {
    const double now = Time::TimeSinceStartPrecise();
    const std::size_t n = calls_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled) continue;
        Component* target = calls_[i].owner.Get();
        if (!target) {
            calls_[i].cancelled = true;
            continue;
        }
        if (now + kTimeEpsilon < calls_[i].due) continue;
        std::string name = calls_[i].name;
        if (calls_[i].repeat > 0)
            calls_[i].due += calls_[i].repeat;
        else
            calls_[i].cancelled = true;
        OpResult r = target->CallOp(name);
        if (!r.ok) Debug::LogError(fmt::format("delayed call failed: {}", r.error), target);
    }
    std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
}

}  // namespace rf
