// One level of the game and the rewards of its chests. The lists hold templates owned by the
// content's template library. The queues (enemyLevel, listReward, dataItem) are consumed in
// memory during a run; each scene load starts from a fresh copy (see DataManager).
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace rf {

/// The offer of one chest: three merge-item templates.
struct RewardPerRound {
    std::vector<Ref<SceneObject>> reward;
};

struct Level {
    std::vector<Ref<SceneObject>> dataSpawn;  // encounters in road order (tag "Enemy" or "Chest")
    std::vector<Ref<SceneObject>> dataItem;   // merge items handed out from the front
    std::vector<int> materialPerRound;        // items laid out before each encounter
    std::vector<RewardPerRound> listReward;   // one entry per chest, taken from the front
    std::vector<int> enemyLevel;              // enemy rows of the remaining enemies, front first
    int moneyReward = 0;
    bool hasBoss = false;
};

}  // namespace rf
