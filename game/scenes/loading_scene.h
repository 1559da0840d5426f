// Scene 0, loading: the loading screen and its bar (filling in two seconds), and the objects
// that live for the whole run (the ad facade and the notice banner) plus the analytics
// start-up. All of it is data: scenes/loading.json and the prefabs it names.
#pragma once

namespace rf {

class Scene;

/// Scene 0's file in the content folder.
inline constexpr const char* kLoadingSceneFile = "scenes/loading.json";

void BuildLoadingScene(Scene& scene);

}  // namespace rf
