// ButtonPressed: the swell of a held button. It also holds a BouncyUI on the same object
// still while the button is held and restarts it on release.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"

namespace rf {

class ButtonPressed : public Component, public IPointerDownHandler, public IPointerUpHandler {
    RF_COMPONENT(ButtonPressed)
public:
    static void Describe(Description<ButtonPressed>& d);

    static constexpr float kPressedScale = 1.15f;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
};

}  // namespace rf
