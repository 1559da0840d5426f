// The pulse and the single bounce as scale tweens.
#include "game/ui/bouncy_ui.h"

#include "engine/tween/tween.h"
#include "engine/ui/accessibility.h"

namespace rf {

RF_COMPONENT_IMPL(BouncyUI)

void BouncyUI::Describe(Description<BouncyUI>& d) {
    d.Field("repeat", &BouncyUI::repeat);
    d.Field("originScale", &BouncyUI::originScale);
}

void BouncyUI::OnEnable() {
    originScale = Vector3(1, 1, 1);
    Transform* t = transform();
    t->SetLocalScale(originScale);
    const Vector3 peak = originScale * kPeakFactor;
    if (Accessibility::ReducedMotion()) return;  // decoration only: the button stays as it is
    if (repeat) {
        Tween::Scale(t, peak, kPulseSeconds).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
        return;
    }
    // The way back is started from the completion, so a disable in the first half (which
    // kills the tween without completing it) never schedules it.
    Ref<BouncyUI> self(this);
    Tween::Scale(t, peak, kBounceHalfSeconds).SetEase(Ease::OutBounce).OnComplete([self] {
        if (BouncyUI* me = self.Get(); me && me->IsActiveAndEnabled())
            Tween::Scale(me->transform(), me->originScale, kBounceHalfSeconds);
    });
}

void BouncyUI::OnDisable() { Tween::Kill(transform()); }

}  // namespace rf
