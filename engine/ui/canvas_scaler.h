// CanvasScaler: how many screen pixels one canvas unit takes, from a reference resolution and a
// blend between matching the screen's width and its height.
#pragma once

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace rf {

// - scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight): the
//   blend is taken in log space so that a screen twice as wide and half as tall as the
//   reference gets scale 1 at match 0.5 (a linear blend would grow the canvas).
// - matchWidthOrHeight is clamped to 0..1 when used. A reference resolution that is not
//   positive is logged (once per scaler) and the scale is 1.
class CanvasScaler : public Component {
    RF_COMPONENT(CanvasScaler)
public:
    static void Describe(Description<CanvasScaler>& d);

    Vector2 referenceResolution{1080, 1920};
    /// 0 matches the screen width, 1 the screen height.
    float matchWidthOrHeight = 0;

    /// For the current rf::Screen size.
    float ScaleFactor() const;
    static float ScaleFactorFor(Vector2 screenPixels, Vector2 referenceResolution, float matchWidthOrHeight);

private:
    mutable bool reportedBadReference_ = false;
};

}  // namespace rf
