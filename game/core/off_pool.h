// OffPool: a transient object (a notice, an effect, a banner) that switches itself off
// timeOff seconds after each time it is switched on, and may then switch popup on.
#pragma once

#include "engine/core/scene_object.h"

namespace rf {

class OffPool : public Component {
    RF_COMPONENT(OffPool)
public:
    static void Describe(Description<OffPool>& d);

    float timeOff = 0;       // scaled seconds from enabling to switching off
    Ref<SceneObject> popup;  // switched on right after the switch-off, when set

    void OnEnable() override;
    void OnDisable() override;
    void Delay();
};

}  // namespace rf
