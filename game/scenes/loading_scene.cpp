// Scene 0: the loading screen, and the start of what lives for the whole run. The ad facade
// and the notice banner move to the persistent scene themselves; a later scene 0 (none loads
// it today) would make duplicates that remove themselves.
#include "game/scenes/loading_scene.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/meta/meta_builders.h"
#include "game/services/ad_manager.h"
#include "game/services/ad_network_manager.h"
#include "game/services/analytic_manager.h"
#include "game/ui/screen_shot.h"

namespace rf {

void BuildLoadingScene(Scene&) {
    BuildLoadingScreen(kLoadingSeconds);
    BuildNotiBanner();

    SceneObject* ads = SceneObject::Create("AdManager");
    auto* network = ads->AddComponent<AdNetworkManager>();
    network->adTest = false;              // the unit ids come from the ad settings (data/ads.json)
    network->isBannerCollapsible = true;  // the banner may fold away at the bottom
    auto* facade = ads->AddComponent<AdManager>();
    facade->networkAds = network;

    SceneObject::Create("AnalyticManager")->AddComponent<AnalyticManager>();

    // The K key's screenshot works on every screen of the run.
    SceneObject* shot = SceneObject::Create("ScreenShot");
    shot->AddComponent<ScreenShot>();
    DontDestroyOnLoad(shot);
}

}  // namespace rf
