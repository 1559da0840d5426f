// UIIngame: the upgrade buttons (refreshed every frame from the saved progress), their
// purchase by money or rewarded ad, the booster offers and runs, the level strip and the
// way to the fight.
#include "game/training/ui_ingame.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/currency_manager.h"
#include "game/core/data_manager.h"
#include "game/core/player_pref_save.h"
#include "game/core/show_objects.h"
#include "game/meta/noti_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/analytic_manager.h"
#include "game/training/effect_manager.h"
#include "game/training/float_text.h"
#include "game/training/player_boxing.h"
#include "game/ui/bouncy_ui.h"

namespace rf {

namespace {
constexpr const char* kIngameAdFailed = N_("Oopsie something went wrong");
constexpr float kFirstOfferDelay = 5.0f;
constexpr float kNextOfferDelay = 15.0f;
constexpr float kBoosterStartDelay = 0.5f;
constexpr float kBoosterDuration = 30.0f;
constexpr int kStripStep = 5;
constexpr int kAutoTap = 0;
constexpr int kDoubleIncome = 1;

void SetText(Text* t, std::string s) {
    if (t && t->text != s) t->text = std::move(s);
}

void Notice(const char* text) { NotiManager::Notify(text); }
}  // namespace

struct UIIngame::Upgrade {
    const char* what;
    int (*level)();
    void (*setLevel)(int);
    int DataUpgrade::*price;
    void (*setStat)(const DataUpgrade&);
    std::string (*statText)();
    Ref<Text> UIIngame::*lvText;
    Ref<Text> UIIngame::*statLabel;
    Ref<Text> UIIngame::*priceText;
    Ref<Transform> UIIngame::*icon;
    void (EffectManager::*effect)(Transform*);
    void (*paidEvent)();
    void (*adEvent)();
    const char* placement;
};

namespace {
const UIIngame::Upgrade kHealth{"health",
                                &PlayerPrefSave::HpLevel,
                                &PlayerPrefSave::SetHpLevel,
                                &DataUpgrade::hpPrice,
                                [](const DataUpgrade& r) { PlayerPrefSave::SetHp(r.hp); },
                                [] { return CurrencyManager::Convert(PlayerPrefSave::Hp()); },
                                &UIIngame::healthLv,
                                &UIIngame::healthStat,
                                &UIIngame::healthPrice,
                                &UIIngame::healthIcon,
                                &EffectManager::UpgradeHpEff,
                                &AnalyticManager::LogEventUpgradeHealth,
                                &AnalyticManager::LogEventRewardUpgradeHp,
                                "HpUpgrade"};
const UIIngame::Upgrade kAttack{"attack",
                                &PlayerPrefSave::AttackLevel,
                                &PlayerPrefSave::SetAttackLevel,
                                &DataUpgrade::attackPrice,
                                [](const DataUpgrade& r) { PlayerPrefSave::SetAttack(r.attack); },
                                [] { return CurrencyManager::Convert(PlayerPrefSave::Attack()); },
                                &UIIngame::attackLv,
                                &UIIngame::attackStat,
                                &UIIngame::attackPrice,
                                &UIIngame::attackIcon,
                                &EffectManager::UpgradeAtkEff,
                                &AnalyticManager::LogEventUpgradeAttack,
                                &AnalyticManager::LogEventRewardUpgradeAttack,
                                "AtkUpgrade"};
const UIIngame::Upgrade kIncome{"income",
                                &PlayerPrefSave::IncomeLevel,
                                &PlayerPrefSave::SetIncomeLevel,
                                &DataUpgrade::incomePrice,
                                [](const DataUpgrade& r) { PlayerPrefSave::SetIncome(r.income); },
                                [] { return FloatText(PlayerPrefSave::Income()); },
                                &UIIngame::incomeLv,
                                &UIIngame::incomeStat,
                                &UIIngame::incomePrice,
                                &UIIngame::incomeIcon,
                                &EffectManager::UpgradeIncomeEff,
                                &AnalyticManager::LogEventUpgradeIncome,
                                &AnalyticManager::LogEventRewardUpgradeIncome,
                                "IncomeUpgrade"};

/// Raises an upgrade by one level within the table and writes that level's stat. Takes the
/// table by value so a reward that arrives after the HUD is gone is still granted.
void RaiseLevel(const UIIngame::Upgrade& u, const std::vector<DataUpgrade>& table) {
    if (table.empty()) {
        Debug::Error("no upgrade table: the {} upgrade cannot be raised", u.what);
        return;
    }
    const int level =
        static_cast<int>(std::clamp<int64_t>(int64_t{u.level()} + 1, 0, static_cast<int64_t>(table.size()) - 1));
    u.setLevel(level);
    u.setStat(table[static_cast<std::size_t>(level)]);
}
}  // namespace

RF_COMPONENT_IMPL(UIIngame)

void UIIngame::Describe(Description<UIIngame>& d) {
    d.Field("dataUpgrade", [](const UIIngame& u) { return static_cast<int>(u.dataUpgrade.size()); });
    d.Ref("powerBar", &UIIngame::powerBar);
    d.Ref("btnPowerfull", &UIIngame::btnPowerfull);
    d.Ref("tutorial", &UIIngame::tutorial);
    d.Ref("txtLevelNo", &UIIngame::txtLevelNo);
    d.Ref("levelDisplay", &UIIngame::levelDisplay);
    d.Ref("healthLv", &UIIngame::healthLv);
    d.Ref("healthStat", &UIIngame::healthStat);
    d.Ref("healthPrice", &UIIngame::healthPrice);
    d.Ref("healthIcon", &UIIngame::healthIcon);
    d.Ref("attackLv", &UIIngame::attackLv);
    d.Ref("attackStat", &UIIngame::attackStat);
    d.Ref("attackPrice", &UIIngame::attackPrice);
    d.Ref("attackIcon", &UIIngame::attackIcon);
    d.Ref("incomeLv", &UIIngame::incomeLv);
    d.Ref("incomeStat", &UIIngame::incomeStat);
    d.Ref("incomePrice", &UIIngame::incomePrice);
    d.Ref("incomeIcon", &UIIngame::incomeIcon);
    d.Ref("player", &UIIngame::player);
    d.Field("currentForm", &UIIngame::currentForm);
    d.Ref("btnBooster", &UIIngame::btnBooster);
    d.Ref("boosterBar", &UIIngame::boosterBar);
    d.Ref("autoTapFilled", &UIIngame::autoTapFilled);
    d.Ref("doubleIncomeFilled", &UIIngame::doubleIncomeFilled);
    d.Field("boosterInterval", [](const UIIngame& u) { return static_cast<bool>(u.boosterInterval); });
    d.Op("BtnHpUpgrade", &UIIngame::BtnHpUpgrade);
    d.Op("BtnAtkUpgrade", &UIIngame::BtnAtkUpgrade);
    d.Op("BtnIncomeUpgrade", &UIIngame::BtnIncomeUpgrade);
    d.Op("BtnAutoTap", &UIIngame::BtnAutoTap);
    d.Op("BtnDoubleIncome", &UIIngame::BtnDoubleIncome);
    d.Op("BtnFight", &UIIngame::BtnFight);
    d.Op("ResetBooster", &UIIngame::ResetBooster);
    d.Op("SpawnBooster", &UIIngame::SpawnBooster);
    d.Op("DelayAutoTap", &UIIngame::DelayAutoTap);
    d.Op("DelayDoubleIncome", &UIIngame::DelayDoubleIncome);
}

const DataUpgrade& UIIngame::Row(int level) const {
    static const DataUpgrade kNone{};
    if (dataUpgrade.empty()) return kNone;
    return dataUpgrade[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(dataUpgrade.size()) - 1))];
}

int UIIngame::UpgradeCap() const {
    const DataManager* dm = DataManager::instance.Get();
    if (!dm) return 0;  // without tables nothing can be bought
    return dm->UpgradeCap(PlayerPrefSave::LevelCurrent());
}

void UIIngame::Start() {
    if (DataManager* dm = DataManager::instance.Get(); dm && dm->dataGame) dataUpgrade = dm->dataGame->DataUpgrade;
    if (dataUpgrade.empty()) Debug::Error(this, "UIIngame: no upgrade table");
    LevelDisplay();
    currentForm = Row(PlayerPrefSave::HpLevel()).form - 1;
    SpawnBooster(Random::Range(0, 2), kFirstOfferDelay);
}

void UIIngame::Update() {
    // Everything shown here comes from saved progress: with the store unchanged, so is the HUD.
    if (shownRevision_ == PlayerPrefs::Revision()) return;
    shownRevision_ = PlayerPrefs::Revision();
    Refresh(kHealth);
    Refresh(kAttack);
    Refresh(kIncome);
    const int form = Row(PlayerPrefSave::HpLevel()).form;
    if (form != currentForm + 1) currentForm = form - 1;
}

void UIIngame::Refresh(const Upgrade& u) {
    const int level = u.level();
    SetText((this->*u.lvText).Get(), TrFormat("Lvl: {0}", int64_t{level} + 1));  // a saved INT_MAX still shows
    SetText((this->*u.statLabel).Get(), u.statText());
    Transform* icon = (this->*u.icon).Get();
    Text* price = (this->*u.priceText).Get();
    if (level < UpgradeCap()) {
        const int cost = Row(level).*u.price;
        const bool affordable = PlayerPrefSave::Money() >= cost;
        SetText(price, affordable ? CurrencyManager::Convert(cost) : Tr("FREE"));
        ShowChild(icon, 0, affordable);
        ShowChild(icon, 1, !affordable);
    } else {
        SetText(price, Tr("MAX"));
        ShowChild(icon, 0, true);
        ShowChild(icon, 1, false);
    }
}

void UIIngame::Press(const Upgrade& u) {
    const int level = u.level();
    if (level >= UpgradeCap()) return;
    // The effect plays on every accepted press, before the payment or the ad.
    Transform* root = player.Get();
    if (EffectManager* fx = EffectManager::instance.Get();
        fx && root && currentForm >= 0 && currentForm < root->ChildCount())
        (fx->*u.effect)(root->GetChild(currentForm));
    const int cost = Row(level).*u.price;
    if (PlayerPrefSave::Money() >= cost) {
        u.paidEvent();
        CurrencyManager::OnChangeMoney(-static_cast<double>(cost));
        RaiseLevel(u, dataUpgrade);
        return;
    }
    AdManager* ads = AdManager::Instance.Get();
    if (!ads) {
        Debug::Error(this, "UIIngame: no ad facade; the upgrade ad cannot be shown");
        Notice(kIngameAdFailed);
        return;
    }
    const Upgrade* which = &u;
    ads->ShowReward(
        [which, table = dataUpgrade] {
            RaiseLevel(*which, table);
            which->adEvent();
        },
        [] { Notice(kIngameAdFailed); }, which->placement);
}

void UIIngame::BtnHpUpgrade() { Press(kHealth); }
void UIIngame::BtnAtkUpgrade() { Press(kAttack); }
void UIIngame::BtnIncomeUpgrade() { Press(kIncome); }

void UIIngame::StartBooster(int type) {
    AdManager* ads = AdManager::Instance.Get();
    // The pressed offer has hidden itself: without a reward the cycle must still go on, or no
    // booster would be offered again this visit.
    if (!ads) {
        Debug::Error(this, "UIIngame: no ad facade; the booster ad cannot be shown");
        Notice(kIngameAdFailed);
        ResetBooster();
        return;
    }
    const Ref<UIIngame> self(this);
    ads->ShowReward(
        [self, type] {
            if (UIIngame* hud = self.Get())
                hud->Invoke(type == kAutoTap ? "DelayAutoTap" : "DelayDoubleIncome", kBoosterStartDelay);
            if (type == kAutoTap)
                AnalyticManager::LogEventRewardAutoTap();
            else
                AnalyticManager::LogEventRewardMoney();
        },
        [self] {
            Notice(kIngameAdFailed);
            if (UIIngame* hud = self.Get()) hud->ResetBooster();
        },
        type == kAutoTap ? "Auto Tap" : "double income");
}

void UIIngame::BtnAutoTap() { StartBooster(kAutoTap); }
void UIIngame::BtnDoubleIncome() { StartBooster(kDoubleIncome); }

void UIIngame::BtnFight() { SceneManager::LoadScene(SceneManager::ActiveSceneIndex() + 1); }

void UIIngame::SpawnBooster(int boosterType, float time) {
    // Reachable by name (the driver, delayed calls): a bad type or delay schedules nothing.
    constexpr float kMaxOfferDelay = 24 * 3600;
    if (boosterType != kAutoTap && boosterType != kDoubleIncome) {
        Debug::Error(this, "UIIngame: no booster {} (0 auto tap, 1 double income); no offer scheduled", boosterType);
        return;
    }
    if (!(time >= 0 && time <= kMaxOfferDelay)) {
        Debug::Error(this, "UIIngame: booster offer delay {} s is outside 0 to {} s; no offer scheduled", time,
                     kMaxOfferDelay);
        return;
    }
    boosterInterval = StartCoroutine(ShowOfferLater(boosterType, time));
}

Routine UIIngame::ShowOfferLater(int boosterType, float time) {
    co_await Seconds(time);
    if (SceneObject* offers = btnBooster.Get()) ShowChild(offers->transform(), boosterType, true);
    boosterInterval = {};
}

void UIIngame::ResetBooster() {
    if (boosterInterval) StopCoroutine(boosterInterval);
    boosterInterval = {};
    SpawnBooster(Random::Range(0, 2), kNextOfferDelay);
}

// A booster started while the same one still runs restarts its 30 s: the older fill tween is
// stopped first, or its end would switch the newer booster off early.
void UIIngame::DelayAutoTap() {
    if (boosterInterval) StopCoroutine(boosterInterval);
    boosterInterval = {};
    SpawnBooster(kDoubleIncome, kNextOfferDelay);
    PlayerBoxing::autoTap = true;
    SceneObject* bars = boosterBar.Get();
    if (bars) ShowChild(bars->transform(), 0, true);
    Image* fill = autoTapFilled.Get();
    if (!fill) return;
    Tween::Kill(fill);
    fill->SetFillAmount(1);
    const Ref<SceneObject> barsRef(bars);
    Tween::Fill(fill, 0.0f, kBoosterDuration).SetEase(Ease::Linear).OnComplete([barsRef] {
        PlayerBoxing::autoTap = false;
        if (SceneObject* b = barsRef.Get()) ShowChild(b->transform(), 0, false);
    });
}

void UIIngame::DelayDoubleIncome() {
    if (boosterInterval) StopCoroutine(boosterInterval);
    boosterInterval = {};
    SpawnBooster(kAutoTap, kNextOfferDelay);
    PlayerBoxing::doubleIncome = 2;
    SceneObject* bars = boosterBar.Get();
    if (bars) ShowChild(bars->transform(), 1, true);
    Image* fill = doubleIncomeFilled.Get();
    if (!fill) return;
    Tween::Kill(fill);
    fill->SetFillAmount(1);
    const Ref<SceneObject> barsRef(bars);
    Tween::Fill(fill, 0.0f, kBoosterDuration).SetEase(Ease::Linear).OnComplete([barsRef] {
        PlayerBoxing::doubleIncome = 1;
        if (SceneObject* b = barsRef.Get()) ShowChild(b->transform(), 1, false);
    });
}

void UIIngame::LevelDisplay() {
    const int current = PlayerPrefSave::LevelCurrent();
    SetText(txtLevelNo.Get(), TrFormat("LEVEL {0}", int64_t{current} + 1));
    if (current > PlayerPrefSave::LevelMax() && PlayerPrefSave::LevelMax() <= INT32_MAX - kStripStep) {
        PlayerPrefSave::SetLevelMin(PlayerPrefSave::LevelMin() + kStripStep);
        PlayerPrefSave::SetLevelMax(PlayerPrefSave::LevelMax() + kStripStep);
    }
    SceneObject* strip = levelDisplay.Get();
    if (!strip) return;
    const int first = PlayerPrefSave::LevelMin();
    Transform* t = strip->transform();
    for (int i = 0; i < t->ChildCount(); ++i) {
        Transform* entry = t->GetChild(i);
        if (int64_t{first} + i < current)
            ShowChild(entry, 1, true);
        else if (int64_t{first} + i == current)
            ShowChild(entry, 2, true);
    }
}

}  // namespace rf
