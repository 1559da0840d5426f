// TutorialHand: the tutorial's pointing hand, moving from where it stands to posTo and back,
// 1 s each way, for as long as it lives.
#pragma once

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace rf {

class TutorialHand : public Component {
    RF_COMPONENT(TutorialHand)
public:
    static void Describe(Description<TutorialHand>& d);

    static constexpr float kLegSeconds = 1.0f;

    Vector3 posTo{0, 0, 0};

    void Start() override;
};

}  // namespace rf
