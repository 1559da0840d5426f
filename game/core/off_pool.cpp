// OffPool: the timed switch-off by the delayed call "Delay".
#include "game/core/off_pool.h"

namespace rf {

RF_COMPONENT_IMPL(OffPool)

void OffPool::Describe(Description<OffPool>& d) {
    d.Field("timeOff", &OffPool::timeOff);
    d.Ref("popup", &OffPool::popup);
    d.Op("Delay", &OffPool::Delay);
}

void OffPool::OnEnable() { Invoke("Delay", timeOff); }

// Delayed calls outlive a switch-off; a call left from an earlier showing would cut the next
// one short (or show popup while this object is already off), so it goes with the showing.
void OffPool::OnDisable() { CancelInvoke("Delay"); }

void OffPool::Delay() {
    gameObject()->SetActive(false);
    if (SceneObject* p = popup.Get()) p->SetActive(true);
}

}  // namespace rf
