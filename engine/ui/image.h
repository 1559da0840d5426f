// Image: a coloured rectangle, panel or icon, optionally filled only in part (bars, timers,
// radial cooldowns). The renderer maps `sprite` and `icon` ids to its own drawings.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace rf {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// - fillAmount is kept in 0..1: larger or smaller values are clamped, a NaN is logged and
//   ignored. It changes only what is drawn, never the hit area.
// - fillMethod None draws the whole image whatever fillAmount says.
class Image : public Graphic {
    RF_COMPONENT(Image)
public:
    static void Describe(Description<Image>& d);

    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);

    FillMethod fillMethod = FillMethod::None;
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial360: 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Style of the drawn shape ("panel", "button", "frame", ...), chosen by the renderer.
    std::string sprite;
    /// An icon drawn inside the rect ("coin", "gem", "sword_3", ...); empty for none.
    std::string icon;
    bool preserveAspect = false;
    /// Rounded corners in canvas units; 0 for square corners.
    float cornerRadius = 0;

private:
    float fillAmount_ = 1;
};

}  // namespace rf
