// UIFormula: the collection's formula panel. While shown it frames each shown item by its tier
// and, when a weapon has several formulas, shows them in turn for 3 s each; when hidden it
// removes every shown item and starts over at formula 0 next time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace rf {

// - frame1, frame2, frameFinal each hold six frames, one per tier 0..5; only the frame of the
//   shown item's tier is visible.
// - item1, item2, itemFinal are the places UICollection fills before showing the panel.
class UIFormula : public Component {
    RF_COMPONENT(UIFormula)
public:
    static void Describe(Description<UIFormula>& d);

    static constexpr float kCycleSeconds = 3.0f;
    static constexpr int kTierFrames = 6;

    Ref<Transform> frame1;
    Ref<Transform> frame2;
    Ref<Transform> frameFinal;
    Ref<Transform> item1;
    Ref<Transform> item2;
    Ref<Transform> itemFinal;
    RoutineHandle itemSwapCou;
    int index = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Cycle();
    /// Shows only child `i` of `place` and frames it; answers false when there is no such child.
    static void ShowOnly(Transform* place, int i, Transform* frame);
    static void SetFrame(Transform* frame, Transform* item);
};

}  // namespace rf
