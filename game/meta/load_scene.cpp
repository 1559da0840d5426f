// The loading bar and the choice of the first playable scene.
#include "game/meta/load_scene.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/core/player_pref_save.h"

namespace rf {

RF_COMPONENT_IMPL(LoadScene)

void LoadScene::Describe(Description<LoadScene>& d) {
    d.Ref("loadingScene", &LoadScene::loadingScene);
    d.Ref("filledLoadingBar", &LoadScene::filledLoadingBar);
    d.Field("loadSpeed", &LoadScene::loadSpeed);
    d.Field("startLoading", &LoadScene::startLoading);
    d.Op("LoadLevel", &LoadScene::LoadLevel);
}

int LoadScene::NextSceneIndex() {
    return PlayerPrefSave::LevelCurrent() > 0 || PlayerPrefSave::TutorialShow() != 0 ? kGymScene : kRunFightScene;
}

void LoadScene::Start() {
    if (SceneManager::ActiveSceneIndex() == kLoadingScene) LoadLevel(loadSpeed);
}

void LoadScene::LoadLevel(float adjustSpeed) {
    if (SceneObject* screen = loadingScene.Get()) screen->SetActive(true);
    fill_ = 0;
    if (Image* bar = filledLoadingBar.Get()) bar->SetFillAmount(0);
    loadSpeed = adjustSpeed;
    if (!std::isfinite(loadSpeed) || loadSpeed <= 0)
        Debug::Error(this, "loading bar speed {} is not a positive time; the bar fills at once", loadSpeed);
    startLoading = true;
}

void LoadScene::Update() {
    if (!startLoading) return;
    Time::SetTimeScale(1);
    const bool usableSpeed = std::isfinite(loadSpeed) && loadSpeed > 0;
    fill_ = usableSpeed ? std::min(1.0f, fill_ + Time::DeltaTime() / loadSpeed) : 1.0f;
    if (Image* bar = filledLoadingBar.Get()) bar->SetFillAmount(fill_);
    if (fill_ < 1) return;
    // One request is enough: the load happens at the end of this frame.
    startLoading = false;
    SceneManager::LoadScene(NextSceneIndex());
}

}  // namespace rf
