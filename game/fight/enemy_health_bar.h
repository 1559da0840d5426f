// EnemyHealthBar: the current enemy's health, owned by the bar over its head. It takes the
// boxer's hits, shows the value and the filled bar every frame and, the first time health
// reaches 0, stops drawing, starts the enemy's death and a second later lets the boxer run on
// and the enemy go. It counts hits whether or not the bar is on screen.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/core/data_enemy.h"

namespace rf {

class EventParam;
class Image;
class Text;

class EnemyHealthBar : public Component {
    RF_COMPONENT(EnemyHealthBar)
public:
    static void Describe(Description<EnemyHealthBar>& d);

    /// The enemy falls for this long before the run goes on.
    static constexpr float kDefeatDelay = 1.0f;

    Ref<Text> txtEnemyHealth;
    Ref<Image> enemyBar;
    std::vector<DataEnemy> dataEnemy;
    int enemyLevel = 0;
    float totalHp = 0;
    float currentHp = 0;
    bool firstTime = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void HitEnemy(const EventParam& param);
    void EnemyDefeated();
};

}  // namespace rf
