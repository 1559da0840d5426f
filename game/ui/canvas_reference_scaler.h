// CanvasReferenceScaler: fits a canvas to the screen's aspect ratio. On screens at least as
// tall as 16:9 (portrait) the reference height grows so the design width always fills the
// screen width; on wider screens the canvas follows the screen height instead.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/canvas_scaler.h"

namespace rf {

// - Applied before the first frame from the scaler's configuration as set in the scene, and
//   again from that same configuration whenever the screen size changes (a window resize, the
//   driver's screen request), so a canvas never keeps the fit of a screen it no longer has.
// - Tall means height / width >= 1.777, compared in double precision: 1080 x 1920 is tall,
//   1080 x 1918 is wide.
class CanvasReferenceScaler : public Component {
    RF_COMPONENT(CanvasReferenceScaler)
public:
    static void Describe(Description<CanvasReferenceScaler>& d);

    static constexpr double kTallRatio = 1.777;

    Ref<CanvasScaler> cs;

    Vector2 GetScreenReferenceResolution() const;
    /// Fits `cs` to a screen of `width` x `height` pixels, from the configured values.
    void Apply(int width, int height);

    void Start() override;
    void Update() override;

private:
    bool configured_ = false;
    Vector2 configuredReference_{1080, 1920};
    float configuredMatch_ = 0;
    int appliedWidth_ = 0;
    int appliedHeight_ = 0;
};

}  // namespace rf
