// LoadScene: the loading screen of scene 0. It fills its bar over loadSpeed seconds and then
// opens the gym, or the run-and-fight scene for a player who has not played yet.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

namespace rf {

// - Starts by itself only in scene 0; elsewhere LoadLevel starts it.
// - While filling it holds the time scale at 1 (a scene left paused must not stall the bar)
//   and advances by the frame's delta, so the bar takes loadSpeed seconds of frames.
// - A loadSpeed that is not a positive number is logged and the bar counts as full at once.
// - The next scene: build index 1 once the player has a level or has seen the tutorial, else
//   build index 2, where a new player starts with the tutorial level.
class LoadScene : public Component {
    RF_COMPONENT(LoadScene)
public:
    static void Describe(Description<LoadScene>& d);

    static constexpr int kLoadingScene = 0;
    static constexpr int kGymScene = 1;
    static constexpr int kRunFightScene = 2;

    Ref<SceneObject> loadingScene;
    Ref<Image> filledLoadingBar;
    float loadSpeed = 2;
    bool startLoading = false;

    void LoadLevel(float adjustSpeed);
    /// The build index the full bar opens, from the saved progress.
    static int NextSceneIndex();

    void Start() override;
    void Update() override;

private:
    float fill_ = 0;
};

}  // namespace rf
