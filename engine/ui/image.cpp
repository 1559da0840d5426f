// Image data and its fill amount rule.
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace rf {

RF_COMPONENT_IMPL(Image)

void Image::Describe(Description<Image>& d) {
    d.Passive();
    d.Field("fillAmount", [](const Image& i) { return i.FillAmount(); });
    d.Field("color", &Image::color);
    d.Field("raycastTarget", &Image::raycastTarget);
    d.Field("enabled", [](const Image& i) { return i.Enabled(); });
    d.Field("fillMethod", &Image::fillMethod);
    d.Field("fillOrigin", &Image::fillOrigin);
    d.Field("sprite", &Image::sprite);
    d.Field("icon", &Image::icon);
    d.Field("cornerRadius", &Image::cornerRadius);
}

void Image::SetFillAmount(float v) {
    if (std::isnan(v)) {
        Debug::LogError(fmt::format("image {}: fill amount NaN ignored", Name()), this);
        return;
    }
    fillAmount_ = std::clamp(v, 0.0f, 1.0f);
}

}  // namespace rf
