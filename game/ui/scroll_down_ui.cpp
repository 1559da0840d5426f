// The unroll as a y-scale tween.
#include "game/ui/scroll_down_ui.h"

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/accessibility.h"

namespace rf {

RF_COMPONENT_IMPL(ScrollDownUI)

void ScrollDownUI::Describe(Description<ScrollDownUI>& d) { d.Ref("rect", &ScrollDownUI::rect); }

void ScrollDownUI::OnEnable() {
    rect = AsRect(transform());
    if (!rect) {
        Debug::Error(this, "ScrollDownUI sits on an object without a rect transform; nothing unrolls");
        return;
    }
    if (Accessibility::ReducedMotion()) {  // shown at once, unrolled
        rect->SetLocalScale(Vector3(1, 1, 1));
        return;
    }
    rect->SetLocalScale(Vector3(1, 0, 1));
    Tween::ScaleY(rect.Get(), 1.0f, kUnrollSeconds).SetEase(Ease::OutBack).SetUpdate(true);
}

void ScrollDownUI::OnDisable() {
    if (RectTransform* r = rect.Get()) Tween::Kill(r);
}

}  // namespace rf
