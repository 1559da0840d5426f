// Pressed and released scales, and the hand-over with BouncyUI.
#include "game/ui/button_pressed.h"

#include "engine/core/scene_object.h"
#include "game/ui/bouncy_ui.h"

namespace rf {

RF_COMPONENT_IMPL(ButtonPressed)

void ButtonPressed::Describe(Description<ButtonPressed>&) {}

void ButtonPressed::OnPointerDown(const PointerEventData&) {
    transform()->SetLocalScale(Vector3(kPressedScale));
    if (BouncyUI* bouncy = GetComponent<BouncyUI>()) bouncy->SetEnabled(false);
}

void ButtonPressed::OnPointerUp(const PointerEventData&) {
    transform()->SetLocalScale(Vector3(1));
    if (BouncyUI* bouncy = GetComponent<BouncyUI>()) bouncy->SetEnabled(true);
}

}  // namespace rf
