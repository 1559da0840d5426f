// Scene registration. Each scene is assembled from templates and content by its builder.
#include "game/scenes/scene_list.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace rf {

void RegisterGameScenes() {
    SceneManager::Register(0, "Loading", [](Scene&) { SceneObject::Create("Loading"); });
    SceneManager::Register(1, "Gym", [](Scene&) { SceneObject::Create("Gym"); });
    SceneManager::Register(2, "RunFight", [](Scene&) { SceneObject::Create("RunFight"); });
}

}  // namespace rf
