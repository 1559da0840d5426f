// The game's scenes by build index: 0 loading, 1 the gym, 2 the run and the fights.
#pragma once

namespace rf {

/// Registers every scene's builder with the SceneManager.
void RegisterGameScenes();

/// The window's F5: reads the scene files and the theme again and reloads the active scene
/// from them (the saved progress stays as it is). An invalid file logs its errors and leaves
/// the current screen as it was. False when nothing was reloaded.
bool ReloadSceneFiles();

}  // namespace rf
