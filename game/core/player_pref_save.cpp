// PlayerPrefSave: key names, types and defaults of the saved progress, over rf::PlayerPrefs.
#include "game/core/player_pref_save.h"

#include <cmath>
#include <fmt/format.h>
#include <optional>

#include "engine/core/game_wide_state.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "game/core/number_text.h"

namespace rf {

namespace {

// A corrupt amount is read every frame by the counters; say so once per bad text, not per read.
struct AmountKey {
    const char* key;
    std::optional<std::string> lastBadText;
    // The value last read and the store's revision then: until the store changes, a read
    // answers it without looking the key up.
    double cachedValue = 0;
    uint64_t cachedRevision = 0;
};
AmountKey g_money{"Money", {}, 0, 0};
AmountKey g_gem{"Gem", {}, 0, 0};

// A new session reads its own store and reports a bad amount again.
RF_GAME_WIDE_STATE("PlayerPrefSave", [] {
    g_money = AmountKey{"Money", {}, 0, 0};
    g_gem = AmountKey{"Gem", {}, 0, 0};
});

double ReadAmount(AmountKey& k) {
    const uint64_t revision = PlayerPrefs::Revision();
    if (k.cachedRevision == revision) return k.cachedValue;
    std::string text = PlayerPrefs::GetString(k.key, "0");
    double value = 0;
    if (std::optional<double> v = ParseNumberText(text)) {
        value = *v;
    } else if (k.lastBadText != text) {
        Debug::LogError(fmt::format("saved {} \"{}\" is not a number; reading 0", k.key, text));
        k.lastBadText = std::move(text);
    }
    k.cachedValue = value;
    k.cachedRevision = revision;
    return value;
}

void WriteAmount(const AmountKey& k, double v) {
    if (!std::isfinite(v)) {
        // Keeping the stored balance loses less than writing a text no read can use.
        Debug::LogError(fmt::format("refusing to save {} = {}; the balance is unchanged", k.key, v));
        return;
    }
    PlayerPrefs::SetString(k.key, GeneralNumberText(v));
}

}  // namespace

std::string PlayerPrefSave::MarkerKey(const char* base, int id) { return fmt::format("{}{}", base, id); }

#define RF_INT_PREF(Name, Default)                                             \
    int PlayerPrefSave::Name() { return PlayerPrefs::GetInt(#Name, Default); } \
    void PlayerPrefSave::Set##Name(int v) { PlayerPrefs::SetInt(#Name, v); }
#define RF_FLOAT_PREF(Name, Default)                                               \
    float PlayerPrefSave::Name() { return PlayerPrefs::GetFloat(#Name, Default); } \
    void PlayerPrefSave::Set##Name(float v) { PlayerPrefs::SetFloat(#Name, v); }
#define RF_MARKER_PREF(Name, Base)                                                           \
    void PlayerPrefSave::Set##Name(int id) { PlayerPrefs::SetInt(MarkerKey(Base, id), id); } \
    bool PlayerPrefSave::Has##Name(int id) { return PlayerPrefs::HasKey(MarkerKey(Base, id)); }

std::string PlayerPrefSave::TimeSpinWheel() { return PlayerPrefs::GetString("TimeSpinWheel", ""); }
void PlayerPrefSave::SetTimeSpinWheel(const std::string& v) { PlayerPrefs::SetString("TimeSpinWheel", v); }
RF_INT_PREF(TutorialShow, 0)
RF_INT_PREF(HairId, 0)
RF_INT_PREF(ShirtId, 0)
RF_INT_PREF(PantId, 0)
RF_INT_PREF(ShoeId, 0)
RF_MARKER_PREF(HairKey, "HairId")
RF_MARKER_PREF(ShirtKey, "ShirtId")
RF_MARKER_PREF(PantKey, "PantId")
RF_MARKER_PREF(ShoeKey, "ShoeId")
RF_INT_PREF(InterCounter, 0)
RF_INT_PREF(InterMaxTime, 60)
RF_INT_PREF(InterReady, 1)
RF_INT_PREF(InterInterval, 0)
RF_INT_PREF(LevelCurrent, 0)
RF_INT_PREF(LevelMin, 0)
RF_INT_PREF(LevelMax, 5)
double PlayerPrefSave::Money() { return ReadAmount(g_money); }
void PlayerPrefSave::SetMoney(double v) { WriteAmount(g_money, v); }
double PlayerPrefSave::Gem() { return ReadAmount(g_gem); }
void PlayerPrefSave::SetGem(double v) { WriteAmount(g_gem, v); }
RF_FLOAT_PREF(Music, 1.0f)
RF_FLOAT_PREF(Sound, 1.0f)
RF_INT_PREF(Haptics, 1)
RF_INT_PREF(HpLevel, 0)
RF_INT_PREF(Hp, kNewPlayerHp)
RF_INT_PREF(AttackLevel, 0)
RF_INT_PREF(Attack, kNewPlayerAttack)
RF_INT_PREF(IncomeLevel, 0)
RF_FLOAT_PREF(Income, kNewPlayerIncome)
RF_MARKER_PREF(MergeItemById, "MergeItemById")

#undef RF_INT_PREF
#undef RF_FLOAT_PREF
#undef RF_MARKER_PREF

}  // namespace rf
