// Advancing tweens: delay, start value, loops (restart or yoyo), exact end values, silent end
// with the target, and the pool bookkeeping that keeps handles safe.
#include "engine/tween/tween_manager.h"

#include <cmath>
#include <utility>

#include "engine/core/time.h"

namespace rf {

namespace {

// Runs pooled tweens through their life. Add fills a record and lists its slot in active_; Tick
// hands live records to Advance, which uses up the delay, samples the start value through Start,
// then writes eased values until Finish writes the last one, retires the record and runs the
// completion action. Retiring only marks a record dead; Compact later clears it and returns its
// slot to free_. Compact does nothing while busy_ is above zero, so getters, setters and
// completion actions can add or kill tweens while a loop walks active_.
Vector4 Mix(const Vector4& a, const Vector4& b, float t) {
    // a*(1-t) + b*t gives exactly a at 0 and exactly b at 1, unlike a + (b-a)*t.
    return a * (1.0f - t) + b * t;
}

}  // namespace

TweenManager::Id TweenManager::Add(TweenGetter get, TweenSetter set, Vector4 end, float duration,
                                   const Object* target) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    TweenRecord& r = records_[slot];
    // The generation outlives the reset, so a handle to the slot's previous tween still fails the
    // comparison in Find.
    const uint32_t gen = r.generation;
    r = TweenRecord{};
    r.generation = gen;
    r.alive = true;
    // NaN, infinite, zero and negative durations all become 0; with finite loops such a tween
    // finishes on its first Advance after the delay.
    r.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    r.end = end;
    r.get = std::move(get);
    r.set = std::move(set);
    if (target) {
        r.hasTarget = true;
        r.target = RefBase(target);
    }
    active_.push_back(slot);
    return {slot, gen};
}

TweenRecord* TweenManager::Find(Id id) {
    if (id.slot >= records_.size()) return nullptr;
    TweenRecord& r = records_[id.slot];
    return r.alive && r.generation == id.generation ? &r : nullptr;
}

void TweenManager::Kill(Id id, bool complete) {
    if (!Find(id)) return;
    Finish(id.slot, complete);
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    const RefBase key(target);
    int count = 0;
    // Completion actions may start tweens on the same target; those survive this kill.
    ++busy_;
    // The count is taken once, so tweens appended by completion actions lie beyond it, and the
    // raised busy_ stops Finish from compacting active_ under this index.
    for (std::size_t i = 0, n = active_.size(); i < n; ++i) {
        TweenRecord& r = records_[active_[i]];
        if (r.alive && r.hasTarget && r.target.SameTarget(key)) {
            Finish(active_[i], complete);
            ++count;
        }
    }
    --busy_;
    Compact();
    return count;
}

void TweenManager::KillAll() {
    for (uint32_t slot : active_)
        if (records_[slot].alive) Retire(records_[slot]);
    Compact();
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    const RefBase key(target);
    for (uint32_t slot : active_) {
        const TweenRecord& r = records_[slot];
        if (r.alive && r.hasTarget && r.target.SameTarget(key)) return true;
    }
    return false;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t n = 0;
    for (uint32_t slot : active_) n += records_[slot].alive ? 1 : 0;
    return n;
}

void TweenManager::Tick() {
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    ++busy_;
    for (std::size_t i = 0, n = active_.size(); i < n; ++i) {
        const uint32_t slot = active_[i];
        TweenRecord& r = records_[slot];
        if (!r.alive) continue;
        if (r.hasTarget && !r.target.GetObject()) {
            Retire(r);
            continue;
        }
        Advance(slot, r.unscaled ? unscaled : scaled);
    }
    --busy_;
    Compact();
}

void TweenManager::Start(TweenRecord& r) {
    r.started = true;
    const Vector4 current = r.get ? r.get() : Vector4(0);
    const Vector4 given = r.end;
    // With current 10 and a relative 5, a normal tween runs 10 to 15 and a from tween runs 15 to
    // 10.
    const Vector4 other = r.relative ? current + given : given;
    if (r.from) {
        r.start = other;
        r.end = current;
    } else {
        r.start = current;
        r.end = other;
    }
}

Vector4 TweenManager::FinalValue(const TweenRecord& r) {
    if (r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0) return r.start;
    return r.end;
}

void TweenManager::Advance(uint32_t slot, float dt) {
    TweenRecord& r = records_[slot];  // stays in place: records_ is a deque
    const uint32_t gen = r.generation;
    if (r.delayLeft > 0) {
        r.delayLeft -= dt;
        if (r.delayLeft > 0) return;
        // With 0.1 left and a step of 0.25, delayLeft reaches -0.15 and 0.15 is played.
        dt = -r.delayLeft;  // the part of the step past the delay plays now
        r.delayLeft = 0;
    }
    if (!r.started) {
        Start(r);
        if (r.from && r.set) r.set(r.start);
        if (!r.alive || r.generation != gen) return;  // the getter or setter killed it
    }
    r.elapsed += dt;

    const double d = r.duration;
    const bool forever = r.loops < 0;
    // Zero loops count as one play.
    const double total = forever ? 0 : d * std::max(r.loops, 1);
    if (!forever && r.elapsed >= total) {
        Finish(slot, true);
        return;
    }
    if (d <= 0) return;  // a zero-length endless tween has nothing to show between ends
    if (forever && r.elapsed >= 2 * d) r.elapsed = std::fmod(r.elapsed, 2 * d);  // keeps yoyo parity

    const double cycle = std::floor(r.elapsed / d);
    float u = static_cast<float>((r.elapsed - cycle * d) / d);
    // With d = 2 and elapsed 2.5, cycle is 1 and u is 0.25, which a yoyo plays as 0.75.
    if (r.loopType == LoopType::Yoyo && static_cast<long long>(cycle) % 2 == 1) u = 1.0f - u;
    const Vector4 value = Mix(r.start, r.end, Evaluate(r.ease, u));
    if (r.set) r.set(value);
}

void TweenManager::Finish(uint32_t slot, bool runCompletion) {
    TweenRecord& r = records_[slot];
    const uint32_t gen = r.generation;
    if (runCompletion) {
        ++busy_;
        // A tween completed during its delay has no start value yet, and FinalValue needs one.
        if (!r.started) Start(r);
        if (r.alive && r.generation == gen && r.set) r.set(FinalValue(r));
        --busy_;
        if (!r.alive || r.generation != gen) return;  // the getter or setter killed it
    }
    // Moved out first because Compact may clear the record and free its slot, which the action
    // itself can then reuse through Add; r must not be touched after that.
    std::function<void()> done = runCompletion ? std::move(r.onComplete) : nullptr;
    Retire(r);
    Compact();
    if (done) done();
}

void TweenManager::Retire(TweenRecord& r) {
    // The closures are kept until Compact(): one of them may be running right now.
    r.alive = false;
    // Handles stop resolving at once, even though the slot stays reserved until Compact.
    ++r.generation;
    dirty_ = true;
}

void TweenManager::Compact() {
    if (busy_ > 0 || !dirty_) return;
    std::size_t w = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const uint32_t slot = active_[i];
        TweenRecord& r = records_[slot];
        if (r.alive) {
            // w never passes i, so survivors shift down in place and keep creation order.
            active_[w++] = slot;
        } else {
            r.get = nullptr;
            r.set = nullptr;
            r.onComplete = nullptr;
            free_.push_back(slot);
        }
    }
    active_.resize(w);
    dirty_ = false;
}

}  // namespace rf
