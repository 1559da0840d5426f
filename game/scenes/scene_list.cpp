// Scene registration: each build index and the builder that assembles it.
#include "game/scenes/scene_list.h"

#include "engine/core/scene.h"
#include "game/scenes/gym_scene.h"
#include "game/scenes/loading_scene.h"
#include "game/scenes/run_scene.h"

namespace rf {

void RegisterGameScenes() {
    SceneManager::Register(0, "Loading", &BuildLoadingScene);
    SceneManager::Register(1, "Gym", &BuildGymScene);
    SceneManager::Register(2, "RunFight", &BuildRunScene);
}

}  // namespace rf
