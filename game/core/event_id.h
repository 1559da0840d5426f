// EventID: the game's events on the scene's event bus. The numbers are fixed; an event that
// nobody posts or hears is still a value, and posting it does nothing.
#pragma once

namespace rf {

enum class EventID : int {
    OnLoading = 0,
    UpdateLevelDisplay = 1,
    ShowWeaponBooster = 2,
    HideWeaponBooster = 3,
    UpdateSkin = 4,
    SwapMusic = 5,
    UpdateSlot = 6,
    CheckMergeCondition = 7,
    WieldWeapon = 8,
    ChangeToFightState = 9,
    ChangeToMoveState = 10,
    ChangeToPlayerLose = 11,
    GetPunchingBagAnim = 12,  // int: index of the active punching bag
    HitPlayer = 13,           // float: damage
    PlayerHurt = 14,          // float: damage
    Revive = 15,
    HealPlayer = 16,  // float: amount healed
    Disarm = 17,
    ResetAnim = 18,
    CostumeChange = 19,
    PlayerDeath = 20,
    BackToNormal = 21,
    HitEnemy = 22,  // float: damage
    EnemyDeath = 23,
    EnemyFight = 24,
    Staggered = 25,
    EnemyIdle = 26,
    EnemyHurt = 27,      // float: damage (0 for a blocked hit)
    EnemyHurtCrit = 28,  // float: damage
    ChestOff = 29,
    DeathAnim = 30,
    FirstStep = 31,
    FinishFirst = 32,
    SecondStep = 33,
    ThirdStep = 34,
};

inline constexpr int kEventIDCount = 35;

/// The event's name as written above ("HitEnemy"), or "?" for a number outside the list.
const char* EventIDName(EventID id);

}  // namespace rf
