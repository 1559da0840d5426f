// AnimUIMove: slides a panel between its closed and open anchored positions, on its own when
// the panel is enabled, or on demand through Open and Close bound to controls.
#pragma once

#include "engine/core/component.h"
#include "engine/tween/ease.h"
#include "engine/ui/action_list.h"
#include "engine/ui/rect_transform.h"

namespace rf {

// - Every slide first stops the rect's running tweens and jumps to its start, so a slide that
//   restarts (enabled again, Open during a slide) never blends into the old one.
// - Slides run on unscaled time: panels still open while the game is paused at time scale 0.
// - startAnim and completeAnim belong to the automatic slide-in only.
class AnimUIMove : public Component {
    RF_COMPONENT(AnimUIMove)
public:
    static void Describe(Description<AnimUIMove>& d);

    Vector2 posFrom{0, 0};
    Vector2 posTo{0, 0};
    float timeMove = 0.3f;
    Ease ease = Ease::OutQuad;
    Ref<RectTransform> rect;
    bool isNotAuto = false;
    ActionList startAnim;
    ActionList completeAnim;

    void Open();
    void Close();

    void Awake() override;
    void OnEnable() override;

private:
    void Slide(Vector2 from, Vector2 to, bool withCallback);
};

}  // namespace rf
