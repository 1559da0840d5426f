// ScreenFollow: a UI element that stands over a point of the 3D world, such as a health bar over
// a fighter's head. The component sits on the 3D anchor; when it starts it moves its `target` (a
// UI element made under the anchor) onto the scene's follow layer on the canvas, and from then on
// places it every late frame where the main camera sees the anchor. The element is shown and
// hidden with the anchor and removed with it.
//
// - `layer` is the canvas element the scene keeps for followers; without one the target stays
//   where it was made.
// - Behind the camera the element stops drawing (and taking pointer hits) but stays active, so
//   what it does besides drawing, such as a health bar counting hits, goes on; it draws again
//   once the anchor is in front.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace rf {

class ScreenFollow : public Component {
    RF_COMPONENT(ScreenFollow)
public:
    static void Describe(Description<ScreenFollow>& d);

    /// The follow layer of the current scene (set by the scene; weak, so it ends with it).
    static inline Ref<RectTransform> layer;

    Ref<RectTransform> target;
    /// World units added to the anchor's position before it is projected.
    Vector3 worldOffset{0, 0, 0};
    /// Canvas units added to the projected point (up is positive).
    Vector2 offset{0, 0};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    bool moved_ = false;
    Ref<CanvasGroup> hidden_;  // on the target, enabled while the anchor is behind the camera
};

}  // namespace rf
