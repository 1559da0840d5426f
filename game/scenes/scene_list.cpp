// Scene registration: each build index and the builder that assembles it.
#include "game/scenes/scene_list.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/content/game_content.h"
#include "game/scenes/gym_scene.h"
#include "game/scenes/loading_scene.h"
#include "game/scenes/run_scene.h"

namespace rf {

// The content check requires the files these scenes are built from.
static_assert(std::string_view(kSceneFiles[0]) == kLoadingSceneFile &&
              std::string_view(kSceneFiles[1]) == kGymSceneFile);

void RegisterGameScenes() {
    SceneManager::Register(0, "Loading", &BuildLoadingScene);
    SceneManager::Register(1, "Gym", &BuildGymScene);
    SceneManager::Register(2, "RunFight", &BuildRunScene);
}

bool ReloadSceneFiles() {
    GameContent* content = GameContent::Current();
    if (!content) return false;
    ContentErrors errors;
    if (!content->ReloadSceneFiles(errors)) {
        for (const ContentError& e : errors.All()) Debug::LogError(e.Text());
        Debug::LogError(
            fmt::format("scene files not reloaded: {} error(s); the screen stays as it was", errors.Count()));
        return false;
    }
    Debug::Log("scene files and theme reloaded");
    SceneManager::LoadScene(SceneManager::ActiveSceneIndex());
    return true;
}

}  // namespace rf
