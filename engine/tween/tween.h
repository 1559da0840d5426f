// rf::Tween: the tweening library as game code calls it. A tween moves one value from where it
// stands to a target value over a duration; the result is a small handle with fluent settings:
//
//   Tween::Scale(transform(), 1.2f, 0.5f).SetEase(Ease::OutBounce).OnComplete([this] { ... });
//   Tween::LocalMoveY(transform(), movePos, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
//   Tween::Kill(transform());   // stop a target's tweens where they are, without completing
//
// - Defaults: easing OutQuad, one play, no delay, scaled time (SetUpdate(true): unscaled, so it
//   keeps running at time scale 0).
// - Shortcuts take the object they change as their target: the tween ends silently (no
//   completion action) when that object is destroyed. For To() give the target yourself with
//   SetTarget() when the setter touches an object.
// - SetLoops(n, type): n plays in all (-1 forever, never completes); Yoyo plays back and forth.
// - From(): the given value becomes the start and the current value the end.
// - A handle stays safe to use after its tween has ended: the calls then do nothing.
#pragma once

#include <functional>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_targets.h"

namespace rf {

template <class T>
concept TweenValue =
    std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

namespace tween_detail {

inline Vector4 Pack(float v) { return {v, 0, 0, 0}; }
inline Vector4 Pack(Vector2 v) { return {v.x, v.y, 0, 0}; }
inline Vector4 Pack(Vector3 v) { return {v.x, v.y, v.z, 0}; }
inline Vector4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }

template <class T>
T Unpack(const Vector4& v) {
    if constexpr (std::is_same_v<T, float>)
        return v.x;
    else if constexpr (std::is_same_v<T, Vector2>)
        return {v.x, v.y};
    else if constexpr (std::is_same_v<T, Vector3>)
        return {v.x, v.y, v.z};
    else
        return Color{v.x, v.y, v.z, v.w};
}

}  // namespace tween_detail

class Tween {
public:
    /// An empty handle: every call on it does nothing.
    Tween() = default;

    // ---- any value through a getter and a setter --------------------------------------------
    template <TweenValue T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
        return Make([g = std::move(getter)] { return tween_detail::Pack(g()); },
                    [s = std::move(setter)](const Vector4& v) { s(tween_detail::Unpack<T>(v)); },
                    tween_detail::Pack(end), duration, nullptr);
    }

    // ---- transforms: world position, local position, one axis of either, scale --------------
    static Tween Move(Transform* t, Vector3 to, float duration);
    static Tween MoveX(Transform* t, float to, float duration);
    static Tween MoveY(Transform* t, float to, float duration);
    static Tween MoveZ(Transform* t, float to, float duration);
    static Tween LocalMove(Transform* t, Vector3 to, float duration);
    static Tween LocalMoveX(Transform* t, float to, float duration);
    static Tween LocalMoveY(Transform* t, float to, float duration);
    static Tween LocalMoveZ(Transform* t, float to, float duration);
    /// Uniform local scale.
    static Tween Scale(Transform* t, float to, float duration);
    static Tween Scale(Transform* t, Vector3 to, float duration);
    static Tween ScaleX(Transform* t, float to, float duration);
    static Tween ScaleY(Transform* t, float to, float duration);
    static Tween ScaleZ(Transform* t, float to, float duration);

    // ---- UI: anything with the members the concepts in tween_targets.h name ------------------
    template <AnchoredTarget R>
    static Tween AnchorPos(R* rect, Vector2 to, float duration) {
        if (!Check(rect, "AnchorPos")) return {};
        Ref<R> ref(rect);
        return Make([ref] { return tween_detail::Pack(ref ? Vector2(ref->AnchoredPosition()) : Vector2(0)); },
                    [ref](const Vector4& v) {
                        if (R* p = ref.Get()) p->SetAnchoredPosition(Vector2(v.x, v.y));
                    },
                    tween_detail::Pack(to), duration, rect);
    }
    template <FillTarget I>
    static Tween Fill(I* image, float to, float duration) {
        if (!Check(image, "Fill")) return {};
        Ref<I> ref(image);
        return Make([ref] { return tween_detail::Pack(ref ? static_cast<float>(ref->FillAmount()) : 0.0f); },
                    [ref](const Vector4& v) {
                        if (I* p = ref.Get()) p->SetFillAmount(v.x);
                    },
                    tween_detail::Pack(to), duration, image);
    }
    template <ColorTarget C>
    static Tween ToColor(C* element, Color to, float duration) {
        if (!Check(element, "ToColor")) return {};
        Ref<C> ref(element);
        return Make([ref] { return tween_detail::Pack(ref ? tween_detail::ReadColor(*ref) : Color{}); },
                    [ref](const Vector4& v) {
                        if (C* p = ref.Get()) tween_detail::WriteColor(*p, tween_detail::Unpack<Color>(v));
                    },
                    tween_detail::Pack(to), duration, element);
    }
    /// Alpha only; red, green and blue stay whatever they are at each step.
    template <ColorTarget C>
    static Tween Fade(C* element, float alpha, float duration) {
        if (!Check(element, "Fade")) return {};
        Ref<C> ref(element);
        return Make([ref] { return tween_detail::Pack(ref ? tween_detail::ReadColor(*ref).a : 0.0f); },
                    [ref](const Vector4& v) {
                        if (C* p = ref.Get()) tween_detail::WriteColor(*p, tween_detail::ReadColor(*p).WithAlpha(v.x));
                    },
                    tween_detail::Pack(alpha), duration, element);
    }

    // ---- settings (each returns the handle for chaining) --------------------------------------
    Tween SetEase(Ease ease) const;
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    Tween SetDelay(float seconds) const;
    /// true: unscaled time, unaffected by the time scale.
    Tween SetUpdate(bool unscaledTime) const;
    Tween OnComplete(std::function<void()> action) const;
    /// The object whose destruction ends the tween and which Kill(target) finds it by.
    Tween SetTarget(const Object* target) const;
    Tween From() const;
    /// The end value is an offset from the start value.
    Tween SetRelative(bool relative = true) const;

    /// Running, or waiting out its delay.
    bool IsActive() const;
    /// Ends it now; with `complete` it first jumps to its end and runs its completion action.
    void Kill(bool complete = false) const;
    bool operator==(const Tween& o) const { return id_.slot == o.id_.slot && id_.generation == o.id_.generation; }

    // ---- by target ----------------------------------------------------------------------------
    /// Ends every tween of `target` (without completing unless asked); returns how many.
    static int Kill(const Object* target, bool complete = false);
    static bool IsTweening(const Object* target);
    static void KillAll();
    static TweenManager& Manager() { return Engine::Current().GetSystem<TweenManager>(); }

private:
    using Get3 = Vector3 (Transform::*)() const;
    using Set3 = void (Transform::*)(Vector3);
    static Tween Whole(Transform* t, Vector3 to, float duration, Get3 get, Set3 set, const char* what);
    static Tween Axis(Transform* t, int axis, float to, float duration, Get3 get, Set3 set, const char* what);

    explicit Tween(TweenManager::Id id) : id_(id) {}
    static Tween Make(TweenGetter get, TweenSetter set, Vector4 end, float duration, const Object* target);
    static bool Check(const Object* target, const char* what);
    TweenRecord* Record() const;

    TweenManager::Id id_{};
};

}  // namespace rf
