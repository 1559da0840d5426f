// Scene 2 until the run and the fights are assembled: a screen whose only way is back to the
// gym, so the gym's Fight button and a fresh install's first load lead somewhere.
#pragma once

namespace rf {

class Scene;

/// Its scene file in the content folder.
inline constexpr const char* kRunFightSceneFile = "scenes/run_fight.json";
void BuildRunFightPlaceholder(Scene& scene);

}  // namespace rf
