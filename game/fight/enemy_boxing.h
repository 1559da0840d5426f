// EnemyBoxing: an enemy boxing. Its decision loop waits a random time and jumps to a random
// attack of its weapon's family; every hit it takes shortens the class-wide wait, each of its
// own impacts restores it, a player's tap cancels a pending attack, it recoils when hurt, keeps
// between 2.5 and 4.5 units ahead of the boxer and plays its death. Driven by EnemyBoxingState.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/core/data_enemy.h"

namespace rf {

class Animator;
class EnemyFightStateManager;
class EventParam;
class WeaponStat;

class EnemyBoxing : public Component {
    RF_COMPONENT(EnemyBoxing)
public:
    static void Describe(Description<EnemyBoxing>& d);

    // The slow rhythm of a fresh fight and the floors hits bring it down to.
    static constexpr float kSlowMin = 1.0f;
    static constexpr float kSlowMax = 1.5f;
    static constexpr float kFloorMin = 0.5f;
    static constexpr float kFloorMax = 0.7f;
    static constexpr float kHurtStep = 0.1f;
    static constexpr float kCritStep = 0.2f;
    static constexpr float kStepRange = 2.5f;
    static constexpr float kStepLength = 1.5f;
    static constexpr float kStepSeconds = 0.2f;
    static constexpr float kRecoil = 2.0f;
    static constexpr float kRecoilSeconds = 0.3f;
    // Closer than kTooClose or farther than kTooFar, the enemy moves back to between
    // kKeepNear and kKeepFar ahead of the boxer.
    static constexpr float kTooClose = 2.0f;
    static constexpr float kTooFar = 5.5f;
    static constexpr float kKeepNear = 2.5f;
    static constexpr float kKeepFar = 4.5f;
    static constexpr float kKeepSeconds = 0.2f;

    /// Bounds of the wait before an attack, shared by every enemy; 0 until the first set-up.
    static inline float minAction = 0;
    static inline float maxAction = 0;
    /// Back to the slow rhythm (a set-up, an enemy impact).
    static void ResetInterval();
    /// A hit shortens the wait by `step`, within the floors.
    static void ShortenInterval(float step);

    Ref<EnemyFightStateManager> efsm;
    RoutineHandle ThrowHand;
    std::vector<DataEnemy> dataEnemy;
    int enemyLevel = 0;
    int currentForm = 0;
    Ref<Animator> anim;
    Ref<SceneObject> player;
    bool death = false;
    Ref<WeaponStat> currentWeapon;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void EnemySetup();
    void FightInterval();
    void Distancing();
    void Staggered();

    void EnemyFight();
    void EnemyHurt(const EventParam& param);
    void EnemyHurtCrit(const EventParam& param);
    void DeathAnim();

private:
    Routine ThrowDatHand();
    void Hurt(float damage, bool critical);
    bool InBoxing() const;
};

}  // namespace rf
