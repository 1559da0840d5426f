// PopupConsentLoading: a linear fill over timeLoading seconds, then the gym.
#include "game/services/popup_consent_loading.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"

namespace rf {

RF_COMPONENT_IMPL(PopupConsentLoading)

void PopupConsentLoading::Describe(Description<PopupConsentLoading>& d) {
    d.Ref("imgLoading", &PopupConsentLoading::imgLoading);
    d.Field("timeLoading", &PopupConsentLoading::timeLoading);
    d.Op("InitAds", &PopupConsentLoading::InitAds);
    d.Op("RunLoadingBar", &PopupConsentLoading::RunLoadingBar);
}

void PopupConsentLoading::InitAds() { RunLoadingBar(); }

void PopupConsentLoading::RunLoadingBar() {
    Image* bar = imgLoading.Get();
    if (!bar) {
        // Without its bar the popup must still lead on, or the player would be stuck here.
        Debug::Error(this, "PopupConsentLoading: no loading image is set; opening the gym at once");
        SceneManager::LoadScene(1);
        return;
    }
    Tween::Fill(bar, 1.0f, timeLoading).SetEase(Ease::Linear).OnComplete([] { SceneManager::LoadScene(1); });
}

}  // namespace rf
