// The game's scenes by build index: 0 loading, 1 the gym, 2 the run and the fights.
#pragma once

namespace rf {

/// Registers every scene's builder with the SceneManager.
void RegisterGameScenes();

}  // namespace rf
