// PlayerFight: the run-and-fight boxer while he boxes. Punch taps become the five-step combo of
// "Light "/"Heavy " triggers with a lock until the punch releases it, a tap steps him towards a
// distant enemy, a hit knocks him back and plays "Hurt" unless the shield is up, and he is kept
// on the fighting line. Driven by PlayerFightState on the boxer's root object.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class Animator;
class EventParam;
class PlayerFightStateManager;
class WeaponSlot;

class PlayerFight : public Component {
    RF_COMPONENT(PlayerFight)
public:
    static void Describe(Description<PlayerFight>& d);

    /// A tap steps the boxer forward only when the enemy is farther than this.
    static constexpr float kStepRange = 2.5f;
    static constexpr float kStepLength = 1.5f;
    static constexpr float kStepSeconds = 0.2f;
    static constexpr float kKnockBack = 2.0f;
    static constexpr float kKnockBackSeconds = 0.3f;
    /// The fighting line of the fight road.
    static constexpr float kLineX = 19.4f;
    static constexpr float kLineY = 0.7f;
    /// How far the boxer may go back and forward from where the fight began.
    static constexpr float kRoomBehind = 66.0f;
    static constexpr float kRoomAhead = 334.0f;

    Ref<PlayerFightStateManager> pfsm;
    int currentForm = 0;
    Ref<Animator> anim;
    Ref<WeaponSlot> weaponSlot;
    bool endAnim = false;
    bool heavyOrNot = false;
    int moveCount = 0;
    float minZ = 0;
    float maxZ = 0;
    Ref<SceneObject> enemy;

    void OnEnable() override;
    void OnDisable() override;

    /// One punch tap (the punch button).
    void BtnFight();
    /// Entering the fight: the form, the weapon's family, the enemy and the line's bounds.
    void GetAnimator();
    /// Every frame of the fight: x and y on the line, z within its bounds.
    void Distancing();

    void ChangeToFightState();
    void PlayerHurt(const EventParam& param);
    void ResetAnim();
    void PlayerDeath();

    /// The combo step's digit for a position in the combo (0, 1, 0, 1, 2) and the trigger name.
    static int ComboDigit(int moveCount);
    static const std::string& TriggerName(bool heavy, int digit);
};

}  // namespace rf
