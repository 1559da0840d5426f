// Printable forms of the ad SDK's small value types and the adaptive banner size.
#include "engine/sdk/mobile_ads.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/application.h"

namespace rf {

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen: return "appopen";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    return "appopen";
}

std::optional<AdFormat> ParseAdFormat(std::string_view text) {
    for (AdFormat f : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
        if (text == ToString(f)) return f;
    return std::nullopt;
}

std::string AdError::ToString() const { return fmt::format("Code: {}, Message: {}", code, message); }

std::string FormError::ToString() const { return fmt::format("Code: {}, Message: {}", code, message); }

std::string ResponseInfo::ToString() const {
    return fmt::format("Response ID: {}, Mediation Adapter Class Name: {}", responseId, mediationAdapterClassName);
}

AdSize AdSize::AnchoredAdaptiveLandscape(int width) {
    AdSize s;
    s.width = width == kFullWidth ? Screen::Width() : std::max(width, 1);
    s.height = std::clamp(static_cast<int>(std::lround(s.width / 10.0)), 50, 90);
    s.adaptive = true;
    return s;
}

const char* ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "unknown";
        case ConsentStatus::NotRequired: return "notRequired";
        case ConsentStatus::Required: return "required";
        case ConsentStatus::Obtained: return "obtained";
    }
    return "unknown";
}

}  // namespace rf
