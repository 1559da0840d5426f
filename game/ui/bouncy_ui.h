// BouncyUI: makes a button pulse (repeat) or bounce once each time it is enabled. Other
// components switch it on and off through its enabled flag.
#pragma once

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace rf {

// - Enabling always starts from originScale (1, 1, 1), so a bounce that was cut short never
//   starts from where the last one stopped.
// - Disabling stops the tweens of the object's transform where they are, without jumping to
//   their end: a pressed button keeps the scale its press gave it.
// - The endless pulse runs on unscaled time (it keeps beating on a paused screen); the single
//   bounce follows the game's time scale.
class BouncyUI : public Component {
    RF_COMPONENT(BouncyUI)
public:
    static void Describe(Description<BouncyUI>& d);

    static constexpr float kPeakFactor = 1.2f;
    static constexpr float kPulseSeconds = 1.0f;
    static constexpr float kBounceHalfSeconds = 0.5f;

    bool repeat = true;
    Vector3 originScale{1, 1, 1};

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rf
