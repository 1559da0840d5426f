// FadeInOutUI: fades a text in each time its object is enabled.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace rf {

// - The fade starts from the text's alpha at that moment (a caller that wants a fade from
//   nothing sets alpha 0 first) and runs on unscaled time.
class FadeInOutUI : public Component {
    RF_COMPONENT(FadeInOutUI)
public:
    static void Describe(Description<FadeInOutUI>& d);

    static constexpr float kFadeSeconds = 0.5f;

    Ref<Text> myColor;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rf
