// The endless up-and-down bob as a yoyo tween of the local y.
#include "game/ui/moving_up_down.h"

#include "engine/ui/accessibility.h"

namespace rf {

RF_COMPONENT_IMPL(MovingUpDown)

void MovingUpDown::Describe(Description<MovingUpDown>& d) { d.Field("movePos", &MovingUpDown::movePos); }

void MovingUpDown::OnEnable() {
    bob_.tween.Kill();
    if (Accessibility::ReducedMotion()) return;  // the bob is decoration: it stays put
    bob_.tween =
        Tween::LocalMoveY(transform(), movePos, kHalfCycleSeconds).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

}  // namespace rf
