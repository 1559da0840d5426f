// CanvasGroup: fades a panel and everything under it, and switches its buttons and pointer hits
// off as a whole (the game fades and disables panels this way).
#pragma once

#include "engine/core/component.h"

namespace rf {

class SceneObject;

// - alpha multiplies into the drawn alpha of every graphic below (groups above multiply too);
//   it is clamped to 0..1 when read through the helpers.
// - interactable false makes every Button below refuse clicks.
// - blocksRaycasts false hides the object and its children from pointer hits, so what lies
//   underneath receives them (a dragged item can turn itself transparent to drops this way).
// - A disabled CanvasGroup component has no effect.
class CanvasGroup : public Component {
    RF_COMPONENT(CanvasGroup)
public:
    static void Describe(Description<CanvasGroup>& d);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    /// The product of the alphas of every enabled group on `obj` and above it.
    static float CombinedAlpha(const SceneObject* obj);
    /// False when an enabled group on `obj` or above it is not interactable.
    static bool AllowsInteraction(const SceneObject* obj);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rf
