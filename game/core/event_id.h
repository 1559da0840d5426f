// EventID: the game's events on the scene's event bus. The numbers are fixed; an event that
// nobody posts or hears is still a value, and posting it does nothing.
#pragma once

namespace rf {

// Each event once, with its number: the enum, the count and the names are all made from this
// list, so they cannot disagree. The numbers run from 0 without a gap (checked below).
#define RF_EVENT_IDS(X)                                                   \
    X(OnLoading, 0)                                                       \
    X(UpdateLevelDisplay, 1)                                              \
    X(ShowWeaponBooster, 2)                                               \
    X(HideWeaponBooster, 3)                                               \
    X(UpdateSkin, 4)                                                      \
    X(SwapMusic, 5)                                                       \
    X(UpdateSlot, 6)                                                      \
    X(CheckMergeCondition, 7)                                             \
    X(WieldWeapon, 8)                                                     \
    X(ChangeToFightState, 9)                                              \
    X(ChangeToMoveState, 10)                                              \
    X(ChangeToPlayerLose, 11)                                             \
    X(GetPunchingBagAnim, 12) /* int: index of the active punching bag */ \
    X(HitPlayer, 13)          /* float: damage */                         \
    X(PlayerHurt, 14)         /* float: damage */                         \
    X(Revive, 15)                                                         \
    X(HealPlayer, 16) /* float: amount healed */                          \
    X(Disarm, 17)                                                         \
    X(ResetAnim, 18)                                                      \
    X(CostumeChange, 19)                                                  \
    X(PlayerDeath, 20)                                                    \
    X(BackToNormal, 21)                                                   \
    X(HitEnemy, 22) /* float: damage */                                   \
    X(EnemyDeath, 23)                                                     \
    X(EnemyFight, 24)                                                     \
    X(Staggered, 25)                                                      \
    X(EnemyIdle, 26)                                                      \
    X(EnemyHurt, 27)     /* float: damage (0 for a blocked hit) */        \
    X(EnemyHurtCrit, 28) /* float: damage */                              \
    X(ChestOff, 29)                                                       \
    X(DeathAnim, 30)                                                      \
    X(FirstStep, 31)                                                      \
    X(FinishFirst, 32)                                                    \
    X(SecondStep, 33)                                                     \
    X(ThirdStep, 34)

enum class EventID : int {
#define RF_EVENT_ID_VALUE(name, number) name = number,
    RF_EVENT_IDS(RF_EVENT_ID_VALUE)
#undef RF_EVENT_ID_VALUE
};

#define RF_EVENT_ID_ONE(name, number) +1
inline constexpr int kEventIDCount = 0 RF_EVENT_IDS(RF_EVENT_ID_ONE);
#undef RF_EVENT_ID_ONE

namespace detail {
constexpr bool EventIDsRunFromZero() {
    int next = 0;
#define RF_EVENT_ID_NEXT(name, number) \
    if (static_cast<int>(EventID::name) != next++) return false;
    RF_EVENT_IDS(RF_EVENT_ID_NEXT)
#undef RF_EVENT_ID_NEXT
    return true;
}
}  // namespace detail
static_assert(detail::EventIDsRunFromZero(), "EventID numbers must run 0, 1, 2, ... in the list's order");

/// The event's name as written above ("HitEnemy"), or "?" for a number outside the list.
const char* EventIDName(EventID id);

}  // namespace rf
