// The hand's endless back-and-forth.
#include "game/run/tutorial_hand.h"

#include "engine/tween/tween.h"

namespace rf {

RF_COMPONENT_IMPL(TutorialHand)

void TutorialHand::Describe(Description<TutorialHand>& d) { d.Field("posTo", &TutorialHand::posTo); }

void TutorialHand::Start() {
    Tween::LocalMove(transform(), posTo, kLegSeconds).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

}  // namespace rf
