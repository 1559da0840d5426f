// The tween handle's settings and the transform shortcuts.
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/core/log.h"

namespace rf {

Tween Tween::Make(TweenGetter get, TweenSetter set, Vector4 end, float duration, const Object* target) {
    if (!std::isfinite(duration) || duration < 0) {
        Debug::LogError(fmt::format("tween duration {} is not a time; it ends at once", duration));
        duration = 0;
    }
    return Tween(Manager().Add(std::move(get), std::move(set), end, duration, target));
}

bool Tween::Check(const Object* target, const char* what) {
    if (target) return true;
    Debug::LogError(fmt::format("Tween::{} was given no object; nothing is tweened", what));
    return false;
}

TweenRecord* Tween::Record() const {
    if (id_.generation == 0 || !Engine::HasCurrent()) return nullptr;
    return Manager().Find(id_);
}

Tween Tween::SetEase(Ease ease) const {
    if (auto* r = Record()) r->ease = ease;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (auto* r = Record()) {
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (auto* r = Record(); r && !r->started) r->delayLeft = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

Tween Tween::SetUpdate(bool unscaledTime) const {
    if (auto* r = Record()) r->unscaled = unscaledTime;
    return *this;
}

Tween Tween::OnComplete(std::function<void()> action) const {
    if (auto* r = Record()) r->onComplete = std::move(action);
    return *this;
}

Tween Tween::SetTarget(const Object* target) const {
    if (auto* r = Record()) {
        r->hasTarget = target != nullptr;
        r->target = RefBase(target);
    }
    return *this;
}

Tween Tween::From() const {
    if (auto* r = Record(); r && !r->started) r->from = true;
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (auto* r = Record(); r && !r->started) r->relative = relative;
    return *this;
}

bool Tween::IsActive() const { return Record() != nullptr; }

void Tween::Kill(bool complete) const {
    if (Record()) Manager().Kill(id_, complete);
}

int Tween::Kill(const Object* target, bool complete) { return Manager().KillTarget(target, complete); }
bool Tween::IsTweening(const Object* target) { return Manager().IsTweening(target); }
void Tween::KillAll() { Manager().KillAll(); }

// ---- transform shortcuts ---------------------------------------------------------------------

Tween Tween::Move(Transform* t, Vector3 to, float d) {
    return Whole(t, to, d, &Transform::Position, &Transform::SetPosition, "Move");
}
Tween Tween::MoveX(Transform* t, float to, float d) {
    return Axis(t, 0, to, d, &Transform::Position, &Transform::SetPosition, "MoveX");
}
Tween Tween::MoveY(Transform* t, float to, float d) {
    return Axis(t, 1, to, d, &Transform::Position, &Transform::SetPosition, "MoveY");
}
Tween Tween::MoveZ(Transform* t, float to, float d) {
    return Axis(t, 2, to, d, &Transform::Position, &Transform::SetPosition, "MoveZ");
}
Tween Tween::LocalMove(Transform* t, Vector3 to, float d) {
    return Whole(t, to, d, &Transform::LocalPosition, &Transform::SetLocalPosition, "LocalMove");
}
Tween Tween::LocalMoveX(Transform* t, float to, float d) {
    return Axis(t, 0, to, d, &Transform::LocalPosition, &Transform::SetLocalPosition, "LocalMoveX");
}
Tween Tween::LocalMoveY(Transform* t, float to, float d) {
    return Axis(t, 1, to, d, &Transform::LocalPosition, &Transform::SetLocalPosition, "LocalMoveY");
}
Tween Tween::LocalMoveZ(Transform* t, float to, float d) {
    return Axis(t, 2, to, d, &Transform::LocalPosition, &Transform::SetLocalPosition, "LocalMoveZ");
}
Tween Tween::Scale(Transform* t, float to, float d) {
    return Whole(t, Vector3(to), d, &Transform::LocalScale, &Transform::SetLocalScale, "Scale");
}
Tween Tween::Scale(Transform* t, Vector3 to, float d) {
    return Whole(t, to, d, &Transform::LocalScale, &Transform::SetLocalScale, "Scale");
}
Tween Tween::ScaleX(Transform* t, float to, float d) {
    return Axis(t, 0, to, d, &Transform::LocalScale, &Transform::SetLocalScale, "ScaleX");
}
Tween Tween::ScaleY(Transform* t, float to, float d) {
    return Axis(t, 1, to, d, &Transform::LocalScale, &Transform::SetLocalScale, "ScaleY");
}
Tween Tween::ScaleZ(Transform* t, float to, float d) {
    return Axis(t, 2, to, d, &Transform::LocalScale, &Transform::SetLocalScale, "ScaleZ");
}

Tween Tween::Whole(Transform* t, Vector3 to, float duration, Get3 get, Set3 set, const char* what) {
    if (!t) {
        Debug::LogError(fmt::format("Tween::{} was given no transform; nothing is tweened", what));
        return {};
    }
    Ref<Transform> ref(t);
    return Make([ref, get] { return tween_detail::Pack(ref ? (ref.Get()->*get)() : Vector3(0)); },
                [ref, set](const Vector4& v) {
                    if (Transform* p = ref.Get()) (p->*set)(Vector3(v));
                },
                tween_detail::Pack(to), duration, t);
}

// One axis: the other two are read back at every step, so another writer (a per-frame clamp,
// another axis tween) keeps its share of the vector.
Tween Tween::Axis(Transform* t, int axis, float to, float duration, Get3 get, Set3 set, const char* what) {
    if (!t) {
        Debug::LogError(fmt::format("Tween::{} was given no transform; nothing is tweened", what));
        return {};
    }
    Ref<Transform> ref(t);
    return Make([ref, get, axis] { return tween_detail::Pack(ref ? (ref.Get()->*get)()[axis] : 0.0f); },
                [ref, get, set, axis](const Vector4& v) {
                    if (Transform* p = ref.Get()) {
                        Vector3 cur = (p->*get)();
                        cur[axis] = v.x;
                        (p->*set)(cur);
                    }
                },
                tween_detail::Pack(to), duration, t);
}

}  // namespace rf
