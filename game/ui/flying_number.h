// FlyingNumber: a number (a reward, a hit) that rises from where it appears, fades out and
// removes itself 3 s after it was enabled.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace rf {

// - The fade runs on unscaled time, the rise on the game's time scale.
// - The tweens are left running when the object is disabled; they end with the object.
class FlyingNumber : public Component {
    RF_COMPONENT(FlyingNumber)
public:
    static void Describe(Description<FlyingNumber>& d);

    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kLifeSeconds = 3.0f;

    float yOffset = 100;
    float flyingSpeed = 1;
    Ref<Text> myColor;
    Ref<Image> icon;

    void OnEnable() override;
};

}  // namespace rf
