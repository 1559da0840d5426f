// EnemyHealthBar: the enemy's health and the signals of its defeat.
#include "game/fight/enemy_health_bar.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/data_manager.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/fight/fight_common.h"
#include "game/fight/health_display.h"

namespace rf {

RF_COMPONENT_IMPL(EnemyHealthBar)

void EnemyHealthBar::Describe(Description<EnemyHealthBar>& d) {
    d.Ref("txtEnemyHealth", &EnemyHealthBar::txtEnemyHealth);
    d.Ref("enemyBar", &EnemyHealthBar::enemyBar);
    // The fill is the bar; the number beside it is optional.
    d.NeedsRef("enemyBar");
    d.Field("dataEnemy", [](const EnemyHealthBar& e) { return static_cast<int>(e.dataEnemy.size()); });
    d.Field("enemyLevel", &EnemyHealthBar::enemyLevel);
    d.Field("totalHp", &EnemyHealthBar::totalHp);
    d.Field("currentHp", &EnemyHealthBar::currentHp);
    d.Field("firstTime", &EnemyHealthBar::firstTime);
    d.Op("EnemyDefeated", &EnemyHealthBar::EnemyDefeated);
}

void EnemyHealthBar::Start() {
    if (DataManager* dm = DataManager::instance.Get(); dm && dm->dataGame) dataEnemy = dm->dataGame->DataEnemy;
    enemyLevel = fight::FrontEnemyLevel();
    if (enemyLevel < 0 || enemyLevel >= static_cast<int>(dataEnemy.size())) {
        Debug::LogError("EnemyHealthBar: no enemy row for this bar; it reads the first row", this);
        enemyLevel = 0;
    }
    totalHp = dataEnemy.empty() ? 0.0f : static_cast<float>(dataEnemy[static_cast<std::size_t>(enemyLevel)].hp);
    currentHp = totalHp;
}

void EnemyHealthBar::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::HitEnemy, &EnemyHealthBar::HitEnemy);
}

void EnemyHealthBar::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::HitEnemy, &EnemyHealthBar::HitEnemy);
}

void EnemyHealthBar::HitEnemy(const EventParam& param) {
    currentHp = std::clamp(currentHp - param.AsFloat(), 0.0f, totalHp);
}

void EnemyHealthBar::Update() {
    fight::ShowHealth(txtEnemyHealth.Get(), enemyBar.Get(), currentHp, totalHp);
    if (currentHp > 0 || firstTime) return;
    firstTime = true;
    // The bar goes with the enemy's last hit: an empty bar over his limp body says nothing.
    gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    EventDispatcherExtension::PostEvent(this, EventID::DeathAnim);
    Invoke("EnemyDefeated", kDefeatDelay);
}

void EnemyHealthBar::EnemyDefeated() {
    EventDispatcherExtension::PostEvent(this, EventID::ChangeToMoveState);
    EventDispatcherExtension::PostEvent(this, EventID::EnemyDeath);
}

}  // namespace rf
