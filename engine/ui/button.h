// Button: runs its onClick actions when clicked (pointer down and up on it), unless it or a
// canvas group above it is not interactable. Keeps a pressed flag for the renderer.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/action_list.h"
#include "engine/ui/pointer_events.h"

namespace rf {

// - Bind code:    button->onClick.AddListener([] { ... });
//   bind by name: button->onClick.AddListener(uiWin, "BtnClaim");  (an operation in the
//   target's description; scenes and templates bind this way so copies stay bound).
// - A click on a non-interactable button does nothing at all (no action runs).
class Button : public Component, public IPointerClickHandler, public IPointerDownHandler, public IPointerUpHandler {
    RF_COMPONENT(Button)
public:
    static void Describe(Description<Button>& d);

    bool interactable = true;
    ActionList onClick;

    /// interactable, enabled, and no canvas group above says otherwise.
    bool IsInteractable() const;
    /// Held down right now (for the pressed look).
    bool IsPressed() const { return pressed_; }
    /// Runs onClick as a click would (the automation driver's call, keyboard shortcuts).
    void Press();

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace rf
