// OnDefend: the defend button. Held down it raises the shield flag of the fight registry, which
// makes every enemy hit harmless, shows the shield and sets the form's "Shield" bool; a change
// is passed to the animator once per frame, so a press and release within one frame end lowered.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_events.h"

namespace rf {

class Animator;

class OnDefend : public Component, public IPointerDownHandler, public IPointerUpHandler {
    RF_COMPONENT(OnDefend)
public:
    static void Describe(Description<OnDefend>& d);

    bool isPressed = false;
    Ref<SceneObject> shield;
    Ref<Transform> player;
    int currentForm = 0;
    Ref<Animator> anim;
    bool checkOnce = false;

    void Awake() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

    /// The same as the pointer going down and up (the keyboard shortcut, the driver).
    void Press();
    void Release();
};

}  // namespace rf
