// Scene 0 is its file (scenes/loading.json): the loading screen, the notice banner and the ad
// facade, which move to the persistent scene themselves (a later scene 0 would make duplicates
// that remove themselves), and the analytics start-up. Code adds the screenshot key's object,
// which a file cannot move to the persistent scene.
#include "game/scenes/loading_scene.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/meta/meta_builders.h"
#include "game/ui/screen_shot.h"

namespace rf {

void BuildLoadingScene(Scene&) {
    PlaceSceneFile(kLoadingSceneFile);

    // The K key's screenshot works on every screen of the run.
    SceneObject* shot = SceneObject::Create("ScreenShot");
    shot->AddComponent<ScreenShot>();
    DontDestroyOnLoad(shot);
}

}  // namespace rf
