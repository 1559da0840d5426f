// EnemyMerge: an enemy as it appears on the road, waiting while the player merges. It takes its
// row from the front of the level's enemy queue, shows that row's body form, hangs its health
// bar over it and puts the row's weapon in its hand. Driven by EnemyMergeState.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/core/data_enemy.h"

namespace rf {

class Animator;

class EnemyMerge : public Component {
    RF_COMPONENT(EnemyMerge)
public:
    static void Describe(Description<EnemyMerge>& d);

    std::vector<DataEnemy> dataEnemy;
    int enemyLevel = 0;
    int currentForm = 0;
    Ref<Animator> anim;
    Ref<SceneObject> healthBar;
    std::vector<Ref<SceneObject>> weaponList;
    std::vector<Ref<SceneObject>> handList;

    void Awake() override;

    void SetupEnemy();
};

}  // namespace rf
