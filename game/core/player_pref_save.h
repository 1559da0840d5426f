// PlayerPrefSave: the saved progress, one property per key of the settings store. Every read
// goes to the store with the key's own default and every write goes straight to it; nothing
// is kept here, and no setter posts, clamps or refreshes anything.
//
// - Money and Gem are doubles kept as text (the store has no 64-bit number): at most 15
//   significant digits, always with a dot. A text that does not read as a number is logged
//   and answers 0.
// - The marker properties (HairKey ... ShoeKey, MergeItemById) only write: SetPantKey(4) writes
//   4 under "PantId4". Presence is what counts; test it with the Has...() helpers.
#pragma once

#include <cstdint>
#include <string>

namespace rf {

class PlayerPrefSave {
public:
    PlayerPrefSave() = delete;

    static std::string TimeSpinWheel();
    static void SetTimeSpinWheel(const std::string& v);
    static int TutorialShow();
    static void SetTutorialShow(int v);

    static int HairId();
    static void SetHairId(int v);
    static int ShirtId();
    static void SetShirtId(int v);
    static int PantId();
    static void SetPantId(int v);
    static int ShoeId();
    static void SetShoeId(int v);

    static void SetHairKey(int id);
    static void SetShirtKey(int id);
    static void SetPantKey(int id);
    static void SetShoeKey(int id);
    static bool HasHairKey(int id);
    static bool HasShirtKey(int id);
    static bool HasPantKey(int id);
    static bool HasShoeKey(int id);

    static int InterCounter();
    static void SetInterCounter(int v);
    static int InterMaxTime();
    static void SetInterMaxTime(int v);
    static int InterReady();
    static void SetInterReady(int v);
    static int InterInterval();
    static void SetInterInterval(int v);

    static int LevelCurrent();
    static void SetLevelCurrent(int v);
    static int LevelMin();
    static void SetLevelMin(int v);
    static int LevelMax();
    static void SetLevelMax(int v);

    static double Money();
    static void SetMoney(double v);
    static double Gem();
    static void SetGem(double v);

    static float Music();
    static void SetMusic(float v);
    static float Sound();
    static void SetSound(float v);
    /// 1: the phone vibrates on a hit, a merge and a reward; 0: it does not.
    static int Haptics();
    static void SetHaptics(int v);

    /// A new player's stats; row 0 of upgrades.json must hold the same (the loader checks).
    static constexpr int kNewPlayerHp = 20;
    static constexpr int kNewPlayerAttack = 2;
    static constexpr float kNewPlayerIncome = 10.0f;

    static int HpLevel();
    static void SetHpLevel(int v);
    static int Hp();
    static void SetHp(int v);
    static int AttackLevel();
    static void SetAttackLevel(int v);
    static int Attack();
    static void SetAttack(int v);
    static int IncomeLevel();
    static void SetIncomeLevel(int v);
    static float Income();
    static void SetIncome(float v);

    static void SetMergeItemById(int weaponId);
    static bool HasMergeItemById(int weaponId);

    /// The composed marker key: base followed by the number in decimal ("ShirtId12").
    static std::string MarkerKey(const char* base, int id);
};

}  // namespace rf
