// Panel slides on the tween library's anchored-position tween.
#include "game/ui/anim_ui_move.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/accessibility.h"

namespace rf {

RF_COMPONENT_IMPL(AnimUIMove)

void AnimUIMove::Describe(Description<AnimUIMove>& d) {
    d.Field("posFrom", &AnimUIMove::posFrom);
    d.Field("posTo", &AnimUIMove::posTo);
    d.Field("timeMove", &AnimUIMove::timeMove);
    d.Field("ease", [](const AnimUIMove& a) { return std::string(ToString(a.ease)); });
    d.Ref("rect", &AnimUIMove::rect);
    d.Field("isNotAuto", &AnimUIMove::isNotAuto);
    d.Field("startAnim", [](const AnimUIMove& a) { return a.startAnim.Describe(); });
    d.Field("completeAnim", [](const AnimUIMove& a) { return a.completeAnim.Describe(); });
    d.HiddenRef(&AnimUIMove::startAnim);
    d.HiddenRef(&AnimUIMove::completeAnim);
    d.Op("Open", &AnimUIMove::Open);
    d.Op("Close", &AnimUIMove::Close);
}

void AnimUIMove::Awake() {
    rect = AsRect(transform());
    if (!rect) Debug::Error(this, "AnimUIMove sits on an object without a rect transform; it will not slide");
}

void AnimUIMove::OnEnable() {
    if (isNotAuto) return;
    startAnim.Invoke(this);
    Slide(posFrom, posTo, true);
}

void AnimUIMove::Open() { Slide(posFrom, posTo, false); }

void AnimUIMove::Close() { Slide(posTo, posFrom, false); }

void AnimUIMove::Slide(Vector2 from, Vector2 to, bool withCallback) {
    RectTransform* r = rect.Get();
    if (!r) return;
    Tween::Kill(r);
    r->SetAnchoredPosition(from);
    // Reduced motion: the panel is where it goes almost at once (its callbacks still come).
    constexpr float kReducedMoveSeconds = 0.05f;
    const float seconds = Accessibility::ReducedMotion() ? std::min(timeMove, kReducedMoveSeconds) : timeMove;
    Tween t = Tween::AnchorPos(r, to, seconds).SetEase(ease).SetUpdate(true);
    if (withCallback) {
        // The tween outlives a disable; the component may be gone by the time it ends.
        Ref<AnimUIMove> self(this);
        t.OnComplete([self] {
            if (AnimUIMove* me = self.Get()) me->completeAnim.Invoke(me);
        });
    }
}

}  // namespace rf
