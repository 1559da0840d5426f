// Button clicks.
#include "engine/ui/button.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"

namespace rf {

// Turns a click or a direct Press into a run of onClick, with IsInteractable checked at the moment
// of the call. The pressed flag follows pointer down and up separately and doesn't decide whether
// a click runs.
RF_COMPONENT_IMPL(Button)

void Button::Describe(Description<Button>& d) {
    d.Passive();
    d.Field("interactable", &Button::interactable);
    d.Field("enabled", &Button::Enabled, &Button::SetEnabled);
    d.Field(
        "onClick", [](const Button& b) { return b.onClick.Describe(); },
        [](Button& b, const Json& j, const FieldContext& ctx) { return ValueFromJson(j, b.onClick, ctx); });
    d.HiddenRef(&Button::onClick);
    d.Op("Press", &Button::Press);
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke(this);
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

// Sampled once here: losing interactability during the hold doesn't by itself clear it.
void Button::OnPointerDown(const PointerEventData&) { pressed_ = IsInteractable(); }

void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

}  // namespace rf
