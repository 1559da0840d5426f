// Timed routines as C++20 coroutines. A routine is a member function returning Routine that
// awaits Seconds(t), UnscaledSeconds(t), NextFrame() or WaitUntil(pred):
//
//   Routine PlayerBoxing::ShowHintLater() { co_await Seconds(3); hint->SetActive(true); }
//   hintRoutine = StartCoroutine(ShowHintLater());
//
// - StartCoroutine runs the routine at once up to its first await, like any call.
// - Waiting resumes in the frame's routine phase, after the per-frame calls.
// - All routines of a component end when its object is deactivated or destroyed; a routine
//   that is ended never resumes and its locals are destroyed.
// - Write routines as member functions (or free functions taking what they need by value):
//   a lambda coroutine's captures die with the lambda object.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace rf {

class Component;

enum class WaitKind { None, NextFrame, Scaled, Unscaled, Until };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;         // target time for Scaled / Unscaled
        uint64_t afterFrame = 0;  // NextFrame: resume in a frame later than this
        std::function<bool()> predicate;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_{};
};

/// Identifies a started routine; stopping a finished or unknown routine does nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Constructors rather than plain aggregates, so `Seconds(delay)` builds with every compiler
// (clang 14 has no aggregate initialisation from parentheses).
struct Seconds {
    constexpr explicit Seconds(float s) : seconds(s) {}
    float seconds;
};
struct UnscaledSeconds {
    constexpr explicit UnscaledSeconds(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};

/// Awaiters record the wait in the promise; the scheduler decides when to resume.
struct RoutineWait {
    WaitKind kind;
    float seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
inline RoutineWait operator co_await(Seconds s) { return {WaitKind::Scaled, s.seconds, {}}; }
inline RoutineWait operator co_await(UnscaledSeconds s) { return {WaitKind::Unscaled, s.seconds, {}}; }
inline RoutineWait operator co_await(NextFrame) { return {WaitKind::NextFrame, 0, {}}; }
inline RoutineWait operator co_await(WaitUntil w) { return {WaitKind::Until, 0, std::move(w.predicate)}; }

/// Runs the routines of every component and the delayed calls by name. Owned by the Engine.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle h);
    void StopAll(const Component& owner);
    /// Resumes every routine whose wait is over. Called once per frame.
    void Tick();
    std::size_t Count() const;

    /// Calls op `name` on the component after `delay` scaled seconds, then every `repeat`
    /// seconds when repeat > 0.
    void Invoke(Component& owner, std::string name, float delay, float repeat = 0);
    void CancelInvoke(const Component& owner, std::string_view name);
    void CancelInvoke(const Component& owner);
    bool IsInvoking(const Component& owner, std::string_view name) const;
    void TickInvokes();

private:
    struct Entry {
        uint64_t id;
        Ref<Component> owner;
        Routine::Handle handle;
        bool ended = false;
    };
    struct DelayedCall {
        Ref<Component> owner;
        std::string name;
        double due;
        float repeat;
        bool cancelled = false;
    };
    bool Ready(const Routine::promise_type& p) const;
    void End(Entry& e);

    std::vector<Entry> entries_;
    std::vector<DelayedCall> calls_;
    uint64_t nextId_ = 0;
    std::vector<uint64_t> running_;  // routines executing now (their frames cannot be destroyed yet)
    bool dirty_ = false;
};

}  // namespace rf
