// The authored content as plain values, read from data/*.json and validated: the balance
// tables, the merge items and their combinations, the 3D weapons, the levels by item id, the
// collection texts and formulas, and the scene's layout constants. Templates are made from
// these by the template library; nothing here refers to a scene object.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/core/data_enemy.h"
#include "game/core/data_upgrade.h"

namespace rf {

/// Layout constants of the scenes (data/scene.json).
struct SceneLayout {
    int formModels = 5;     // body-form models under the boxer's and each enemy's root
    int bagModels = 5;      // punching-bag models under the gym's bag root
    int tierFrames = 6;     // tier frames of a board slot (tiers 0 .. tierFrames-1)
    int boardSlots = 8;     // slots of the merge board
    int roundMarkers = 8;   // round markers of the level display (most encounters a level may have)
    float runSpeed = 6.0f;  // the boxer's running speed, world units per second
};

struct MergeDef {
    int with = 0;   // id of the item this one is dropped on
    int makes = 0;  // id of the item the merge makes
};

struct ItemDef {
    int id = 0;
    int tier = 0;
    int level = 1;
    float powerStat = 0;
    bool isWeapon = true;
    bool ultimate = false;
    std::vector<MergeDef> merges;
};

/// The 3D weapon of a merge item (the boxer's hand).
struct WeaponDef {
    int id = 0;
    float powerStat = 0;
    bool heavy = false;
};

/// A weapon an enemy may hold, indexed by DataEnemy::weapon.
struct EnemyWeaponDef {
    std::string name;
    float powerStat = 0;
    bool heavy = false;
};

enum class EncounterKind { Enemy, Boss, Chest };
const char* ToString(EncounterKind k);

struct LevelDef {
    std::vector<EncounterKind> dataSpawn;
    std::vector<int> dataItem;  // item ids
    std::vector<int> materialPerRound;
    std::vector<std::array<int, 3>> listReward;  // item ids, three per chest
    std::vector<int> enemyLevel;
    int moneyReward = 0;
    bool hasBoss = false;
    std::vector<int> ultiWeaponPerLevel;  // ultimate item ids the booster may grant
};

struct CollectionEntry {
    int id = 0;
    std::string title;
    std::string info;
    std::vector<std::array<int, 2>> formulas;  // first ingredient, second ingredient
};

enum class ItemClass { BaseTier, Ultimate, Regular };

struct ContentDefs {
    SceneLayout layout;
    std::vector<DataUpgrade> upgrades;
    std::vector<DataEnemy> enemies;
    std::vector<ItemDef> items;        // index = id
    std::map<int, WeaponDef> weapons;  // by item id, weapons only
    std::vector<EnemyWeaponDef> enemyWeapons;
    std::vector<LevelDef> levels;
    std::vector<int> baseTier;
    int firstUltimate = 0;
    std::vector<CollectionEntry> collection;  // index = id

    ItemClass ClassOf(int id) const;
};

}  // namespace rf
