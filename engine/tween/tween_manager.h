// The tween manager: owns every running tween and advances them once a frame in the tween
// phase. Tweens live in a pool of records addressed by slot and generation, so a handle to a
// finished tween simply stops resolving; steady-state frames allocate nothing.
//
// - A tween made outside the tween phase first advances in the next tween phase, by that
//   frame's delta; one made inside it (an OnComplete starting the next tween) first advances
//   in the following frame.
// - The start value is read from the getter when the tween starts, after its delay.
// - A tween whose target (SetTarget, or the object of a shortcut) is destroyed ends silently:
//   no more writes, no completion action.
// - Game code goes through rf::Tween (tween.h); this class is the engine side.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/types.h"
#include "engine/tween/ease.h"

namespace rf {

enum class LoopType { Restart, Yoyo };

/// Tween values travel as four floats: a float uses x, a 2D vector x and y, a colour r g b a.
using TweenGetter = std::function<Vector4()>;
using TweenSetter = std::function<void(const Vector4&)>;

struct TweenRecord {
    uint32_t generation = 1;
    bool alive = false;
    bool started = false;
    bool from = false;
    bool relative = false;
    bool unscaled = false;
    bool hasTarget = false;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  // total plays; -1 forever
    float duration = 0;
    float delayLeft = 0;
    double elapsed = 0;  // playing time since the start, delay excluded
    Vector4 start{0};
    Vector4 end{0};
    RefBase target;
    TweenGetter get;
    TweenSetter set;
    std::function<void()> onComplete;
};

class TweenManager : public EngineSystem {
public:
    static constexpr Phase kPhase = Phase::Tweens;

    struct Id {
        uint32_t slot = 0;
        uint32_t generation = 0;
    };

    /// Registers a tween towards `end` over `duration` seconds. `target` may be null.
    Id Add(TweenGetter get, TweenSetter set, Vector4 end, float duration, const Object* target);
    /// The live record of a handle, or null once the tween has ended or been killed.
    TweenRecord* Find(Id id);
    /// Ends one tween; with `complete` it first jumps to its final value and runs OnComplete.
    void Kill(Id id, bool complete);
    /// Ends every tween whose target is `target`; returns how many.
    int KillTarget(const Object* target, bool complete);
    void KillAll();
    bool IsTweening(const Object* target) const;
    /// Running tweens (delayed ones included).
    std::size_t ActiveCount() const;

    void Tick() override;

private:
    void Advance(uint32_t slot, float dt);
    void Start(TweenRecord& r);
    /// The value at the end of all loops: a yoyo with an even count ends where it began.
    static Vector4 FinalValue(const TweenRecord& r);
    void Finish(uint32_t slot, bool runCompletion);
    void Retire(TweenRecord& r);
    void Compact();

    std::deque<TweenRecord> records_;  // a deque keeps records in place while callbacks add more
    std::vector<uint32_t> active_;     // slots in creation order
    std::vector<uint32_t> free_;
    int busy_ = 0;        // inside Tick or a kill loop: slots are freed afterwards
    bool dirty_ = false;  // some record was retired since the last Compact
};

}  // namespace rf
