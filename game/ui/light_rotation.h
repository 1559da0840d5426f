// LightRotation: spins a light ray about the screen axis, a fixed step every frame.
#pragma once

#include "engine/core/component.h"

namespace rf {

// - Each frame adds rotateSpeed plus the unscaled frame time (seconds) to the world z angle:
//   the step is per frame, so the ray turns faster at a higher frame rate, and it keeps turning
//   at time scale 0 (reward screens shown over a paused game).
class LightRotation : public Component {
    RF_COMPONENT(LightRotation)
public:
    static void Describe(Description<LightRotation>& d);

    float rotateSpeed = 1;

    void Update() override;
};

}  // namespace rf
