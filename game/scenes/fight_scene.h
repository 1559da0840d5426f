// The fight's part of scene 2: the enemy encounters dressed as fighters, the boxer's fight
// components and fighting line, the health bars over both heads, the hit sparks and damage
// numbers, the fight controls (punch, and the defend button held) and the win, revive and lose
// panels. The run's scene assembly calls it with the pieces it has built.
#pragma once

namespace rf {

class PlayerMove;
class RoadSpawner;
class SceneObject;
class Transform;
class WeaponSlot;

struct FightSceneParts {
    SceneObject* player = nullptr;     // the boxer's root, its form models as children
    Transform* canvas = nullptr;       // the screen's canvas
    Transform* fightinArea = nullptr;  // the fight controls panel (hidden until a weapon is armed)
    WeaponSlot* weaponSlot = nullptr;
    RoadSpawner* road = nullptr;
    PlayerMove* move = nullptr;
};

/// Adds the fight to the run scene being built. Needs the game content to be installed.
void BuildFight(const FightSceneParts& parts);

/// Gives the content's enemy and boss encounters their fighter components and the enemy weapons
/// their models, once (later calls find them dressed).
void DressEnemyFighters();

}  // namespace rf
