// InGameAdsInit: main camera first, then the billboard SDK's initialisation.
#include "game/services/in_game_ads_init.h"

#include "engine/sdk/sdk_services.h"

namespace rf {

RF_COMPONENT_IMPL(InGameAdsInit)

void InGameAdsInit::Describe(Description<InGameAdsInit>& d) {
    d.Ref("mainCamera", &InGameAdsInit::mainCamera, "Camera");
    // OnGamePhaseChange takes a camera, which a call by name cannot carry: not listed.
}

void InGameAdsInit::Start() {
    BillboardAds& billboards = SdkServices::Get().Billboards();
    billboards.SetMainCamera(mainCamera);
    billboards.Initialize();
}

void InGameAdsInit::OnGamePhaseChange(Component* newCamera) {
    SdkServices::Get().Billboards().SetMainCamera(Ref<Component>(newCamera));
}

}  // namespace rf
