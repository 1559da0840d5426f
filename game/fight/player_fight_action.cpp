// PlayerFightAction: impacts of the boxer's punches and the weapon in his hand.
#include "game/fight/player_fight_action.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/core/player_pref_save.h"
#include "game/fight/fight_common.h"
#include "game/run/weapon_stat.h"

namespace rf {

RF_COMPONENT_IMPL(PlayerFightAction)

void PlayerFightAction::Describe(Description<PlayerFightAction>& d) {
    d.Ref("currentHand", &PlayerFightAction::currentHand);
    d.Ref("weapon", &PlayerFightAction::weapon);
    d.Field("weaponDamage", &PlayerFightAction::weaponDamage);
    d.Ref("anim", &PlayerFightAction::anim);
    d.Op("Fight", &PlayerFightAction::Fight);
    d.Op("FightCritical", &PlayerFightAction::FightCritical);
    d.Op("ComboBreaker", &PlayerFightAction::ComboBreaker);
    d.Op("WieldWeapon", &PlayerFightAction::WieldWeapon);
    d.Op("Disarm", &PlayerFightAction::Disarm);
}

void PlayerFightAction::Awake() { anim = GetComponent<Animator>(); }

void PlayerFightAction::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::WieldWeapon, &PlayerFightAction::WieldWeapon);
    EventDispatcherExtension::RegisterListener(this, EventID::Disarm, &PlayerFightAction::Disarm);
}

void PlayerFightAction::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::WieldWeapon, &PlayerFightAction::WieldWeapon);
    EventDispatcherExtension::RemoveListener(this, EventID::Disarm, &PlayerFightAction::Disarm);
}

float PlayerFightAction::Damage() const { return static_cast<float>(PlayerPrefSave::Attack()) + weaponDamage; }

void PlayerFightAction::Fight() {
    fight::PlayPunchSound();
    const float damage = Damage();
    EventDispatcherExtension::PostEvent(this, EventID::HitEnemy, EventParam(damage));
    EventDispatcherExtension::PostEvent(this, EventID::EnemyHurt, EventParam(damage));
}

void PlayerFightAction::FightCritical() {
    fight::PlayPunchSound();
    const float damage = Damage() * kCriticalFactor;
    EventDispatcherExtension::PostEvent(this, EventID::HitEnemy, EventParam(damage));
    EventDispatcherExtension::PostEvent(this, EventID::EnemyHurtCrit, EventParam(damage));
}

void PlayerFightAction::ComboBreaker() { EventDispatcherExtension::PostEvent(this, EventID::ResetAnim); }

void PlayerFightAction::WieldWeapon() {
    SceneObject* held = fight::HeldWeapon(currentHand.Get());
    if (!held) return;
    weapon = held;
    weaponDamage = held->GetComponent<WeaponStat>()->powerStat;
}

void PlayerFightAction::Disarm() {
    if (SceneObject* held = fight::HeldWeapon(currentHand.Get())) Destroy(held);
}

}  // namespace rf
