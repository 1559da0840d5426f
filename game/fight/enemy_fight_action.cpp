// EnemyFightAction: impacts of the enemy's punches.
#include "game/fight/enemy_fight_action.h"

#include "game/core/data_enemy.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/fight/enemy_boxing.h"
#include "game/fight/fight_common.h"
#include "game/run/weapon_stat.h"

namespace rf {

RF_COMPONENT_IMPL(EnemyFightAction)

void EnemyFightAction::Describe(Description<EnemyFightAction>& d) {
    d.Ref("currentHand", &EnemyFightAction::currentHand);
    d.Ref("currentWeapon", &EnemyFightAction::currentWeapon);
    d.Op("Fight", &EnemyFightAction::Fight);
    d.Op("FightCritical", &EnemyFightAction::FightCritical);
    d.Op("ComboBreaker", &EnemyFightAction::ComboBreaker);
}

void EnemyFightAction::Start() {
    if (SceneObject* held = fight::HeldWeapon(currentHand.Get())) currentWeapon = held->GetComponent<WeaponStat>();
}

float EnemyFightAction::Damage() {
    // A weapon placed after this component started is picked up at its first impact.
    if (!currentWeapon) Start();
    const WeaponStat* weapon = currentWeapon.Get();
    return (weapon ? weapon->powerStat : 0.0f) + static_cast<float>(fight::EnemyRowForCurrentLevel().attack);
}

void EnemyFightAction::Fight() {
    fight::PlayPunchSound();
    const float damage = Damage();
    if (!fight::Shielded()) EventDispatcherExtension::PostEvent(this, EventID::HitPlayer, EventParam(damage));
    EventDispatcherExtension::PostEvent(this, EventID::PlayerHurt, EventParam(damage));
    // After both posts: a blocked hit's recoil shortened the wait inside them; a punch that
    // reached the boxer, blocked or not, brings back the slow rhythm.
    EnemyBoxing::ResetInterval();
}

void EnemyFightAction::FightCritical() { Fight(); }

void EnemyFightAction::ComboBreaker() {}

}  // namespace rf
