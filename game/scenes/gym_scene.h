// Scene 1, the training gym: the boxer and his body forms, the bag, the room, the HUD with its
// upgrades, boosters, counters and settings, and the gym's managers.
#pragma once

#include <filesystem>
#include <string>

namespace rf {

class Scene;

/// Fills the scene being built with the gym. Needs the game content to be installed.
void BuildGymScene(Scene& scene);

/// The gym effect templates (sparks, upgrade bursts, fire, income number), made once and
/// kept in the content's template library under these keys.
inline constexpr const char* kGymHitSparkKey = "GymHitSpark";
inline constexpr const char* kGymPowerSparkKey = "GymPowerSpark";
inline constexpr const char* kGymUpgradeHpKey = "GymUpgradeHp";
inline constexpr const char* kGymUpgradeAtkKey = "GymUpgradeAtk";
inline constexpr const char* kGymUpgradeIncomeKey = "GymUpgradeIncome";
inline constexpr const char* kGymIncomeNumberKey = "GymIncomeNumber";

/// Where the animator controllers are read from: the content folder's animations/.
std::filesystem::path AnimationFile(const std::string& name);

}  // namespace rf
