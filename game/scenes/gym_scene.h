// Scene 1, the training gym: the boxer and his body forms, the bag, the room, the HUD with its
// upgrades, boosters, counters and settings, and the gym's managers.
#pragma once

#include <filesystem>
#include <string>

namespace rf {

class Scene;

/// Fills the scene being built with the gym. Needs the game content to be installed.
void BuildGymScene(Scene& scene);

/// The gym's scene file in the content folder.
inline constexpr const char* kGymSceneFile = "scenes/gym.json";

/// Where the animator controllers are read from: the content folder's animations/.
std::filesystem::path AnimationFile(const std::string& name);

}  // namespace rf
