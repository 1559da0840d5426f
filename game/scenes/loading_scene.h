// Scene 0, loading: the loading screen and its bar, and the objects that live for the whole
// run (the ad facade and the notice banner) plus the analytics start-up.
#pragma once

namespace rf {

class Scene;

/// Seconds the loading bar takes to fill.
inline constexpr float kLoadingSeconds = 2.0f;

void BuildLoadingScene(Scene& scene);

}  // namespace rf
