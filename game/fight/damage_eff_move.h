// DamageEffMove: a floating damage number's motion. When the number appears it rises by
// `offset` in 0.5 s, then its text fades out over 1 s and the number is removed 3 s after the
// fade began; nothing else removes it.
#pragma once

#include "engine/core/component.h"

namespace rf {

class Text;

class DamageEffMove : public Component {
    RF_COMPONENT(DamageEffMove)
public:
    static void Describe(Description<DamageEffMove>& d);

    static constexpr float kRiseSeconds = 0.5f;
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr float kRemoveAfter = 3.0f;

    Ref<Text> txtDamageTaken;
    float offset = 0;

    void Awake() override;
};

}  // namespace rf
