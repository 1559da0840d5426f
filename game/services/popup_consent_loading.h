// PopupConsentLoading: the loading bar shown while the ad consent step runs; when the bar is
// full it opens the gym (build index 1).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/image.h"

namespace rf {

class PopupConsentLoading : public Component {
    RF_COMPONENT(PopupConsentLoading)
public:
    static void Describe(Description<PopupConsentLoading>& d);

    Ref<Image> imgLoading;
    float timeLoading = 5;

    /// Starts the bar; nothing happens before this is called.
    void InitAds();
    void RunLoadingBar();
};

}  // namespace rf
