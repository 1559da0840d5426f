// Scene 0 is its file (scenes/loading.json): the loading screen, the notice banner and the ad
// facade, which move to the persistent scene themselves (a later scene 0 would make duplicates
// that remove themselves), and the analytics start-up.
#include "game/scenes/loading_scene.h"

#include "game/meta/meta_builders.h"

namespace rf {

void BuildLoadingScene(Scene&) { PlaceSceneFile(kLoadingSceneFile); }

}  // namespace rf
