// Anchors a rect to the screen's safe area.
#include "engine/ui/safe_area_fit.h"

#include "engine/ui/rect_transform.h"

namespace rf {

RF_COMPONENT_IMPL(SafeAreaFit)

void SafeAreaFit::Describe(Description<SafeAreaFit>&) {}

void SafeAreaFit::Awake() { Fit(); }

void SafeAreaFit::Update() { Fit(); }

void SafeAreaFit::Fit() {
    const SafeInsets in = Screen::Safe();
    const int w = Screen::Width(), h = Screen::Height();
    if (in == fitted_ && w == width_ && h == height_) return;
    RectTransform* rt = AsRect(transform());
    if (!rt) return;
    fitted_ = in;
    width_ = w;
    height_ = h;
    // Anchors are fractions with y up: the bottom inset lifts the lower edge.
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    rt->SetAnchors({in.left / fw, in.bottom / fh}, {1 - in.right / fw, 1 - in.top / fh});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

}  // namespace rf
