// Canvas scale factor from the screen size.
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace rf {

RF_COMPONENT_IMPL(CanvasScaler)

void CanvasScaler::Describe(Description<CanvasScaler>& d) {
    d.Passive();
    d.Field("referenceResolution", &CanvasScaler::referenceResolution);
    d.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    d.Field("scaleFactor", [](const CanvasScaler& s) { return s.ScaleFactor(); });
}

float CanvasScaler::ScaleFactorFor(Vector2 screen, Vector2 ref, float match) {
    if (!(ref.x > 0 && ref.y > 0 && std::isfinite(ref.x) && std::isfinite(ref.y)) || !(screen.x > 0 && screen.y > 0))
        return 1.0f;
    match = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
    const float logW = std::log2(screen.x / ref.x);
    const float logH = std::log2(screen.y / ref.y);
    return std::exp2(logW + (logH - logW) * match);
}

float CanvasScaler::ScaleFactor() const {
    const bool badRef = !(referenceResolution.x > 0 && referenceResolution.y > 0 &&
                          std::isfinite(referenceResolution.x) && std::isfinite(referenceResolution.y));
    if (badRef && !reportedBadReference_) {
        reportedBadReference_ = true;
        Debug::LogError(fmt::format("canvas scaler on {}: reference resolution {}x{} is not positive; using scale 1",
                                    Name(), referenceResolution.x, referenceResolution.y),
                        this);
    } else if (!badRef) {
        reportedBadReference_ = false;
    }
    return ScaleFactorFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())},
                          referenceResolution, matchWidthOrHeight);
}

}  // namespace rf
