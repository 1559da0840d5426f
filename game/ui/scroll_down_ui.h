// ScrollDownUI: unrolls a panel from nothing to its full height each time it is enabled.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace rf {

// - The unroll overshoots slightly (OutBack) and runs on unscaled time; disabling the panel
//   stops it where it is.
class ScrollDownUI : public Component {
    RF_COMPONENT(ScrollDownUI)
public:
    static void Describe(Description<ScrollDownUI>& d);

    static constexpr float kUnrollSeconds = 0.5f;

    Ref<RectTransform> rect;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rf
