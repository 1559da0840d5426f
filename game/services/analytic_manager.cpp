// AnalyticManager: event names and parameters of every milestone, and the SDK's start-up check.
#include "game/services/analytic_manager.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/sdk/sdk_services.h"

namespace rf {

RF_COMPONENT_IMPL(AnalyticManager)

namespace {

// Null outside a running engine: analytics must never take the game down.
AnalyticsSdk* Sdk() {
    if (!Engine::HasCurrent()) return nullptr;
    return &SdkServices::Get().Analytics();
}

void Send(const char* name) {
    if (AnalyticsSdk* sdk = Sdk()) sdk->LogEvent(name);
}

void Send(const char* name, const char* parameter, int value) {
    if (AnalyticsSdk* sdk = Sdk()) sdk->LogEvent(name, parameter, static_cast<int32_t>(value));
}

// Thread-safe: the start-up check calls it from the SDK's task thread.
void SendInit(AnalyticsSdk& sdk) { sdk.LogEvent(AnalyticManager::InitEventName(), "total_join", std::string_view{}); }

}  // namespace

AnalyticManager::AnalyticManager() : app(std::make_shared<std::atomic<AnalyticsApp*>>(nullptr)) {}

AnalyticManager::AnalyticManager(const AnalyticManager& other)
    : Component(other), app(std::make_shared<std::atomic<AnalyticsApp*>>(nullptr)) {}

void AnalyticManager::Describe(Description<AnalyticManager>& d) {
    d.Field("app", [](const AnalyticManager& m) { return m.App() ? m.App()->name : std::string(); });
    // The logging functions by name, so the driver and the inspector can send any of them.
    using Plain = void (*)();
    using WithInt = void (*)(int);
    static const std::pair<const char*, Plain> plain[] = {
        {"LogEventInitAnalytics", &LogEventInitAnalytics},
        {"LogEventAdsOpen", &LogEventAdsOpen},
        {"LogEventAdsInter", &LogEventAdsInter},
        {"LogEventAdsInterSuccess", &LogEventAdsInterSuccess},
        {"LogEventAdsReward", &LogEventAdsReward},
        {"LogEventAdsRewardSuccess", &LogEventAdsRewardSuccess},
        {"LogEventAdsAddMoneyResult", &LogEventAdsAddMoneyResult},
        {"LogEventRewardMoney", &LogEventRewardMoney},
        {"LogEventRewardAutoTap", &LogEventRewardAutoTap},
        {"LogEventRewardUpgradeAttack", &LogEventRewardUpgradeAttack},
        {"LogEventRewardUpgradeHp", &LogEventRewardUpgradeHp},
        {"LogEventRewardUpgradeIncome", &LogEventRewardUpgradeIncome},
        {"LogEventRewardX2Win", &LogEventRewardX2Win},
        {"LogEventRewardX2Lose", &LogEventRewardX2Lose},
        {"LogEventRewardRevive", &LogEventRewardRevive},
        {"LogEventRewardSkin", &LogEventRewardSkin},
        {"LogEventUpgradeHealth", &LogEventUpgradeHealth},
        {"LogEventUpgradeAttack", &LogEventUpgradeAttack},
        {"LogEventUpgradeIncome", &LogEventUpgradeIncome},
        {"LogEventOpenShop", &LogEventOpenShop},
        {"LogEventBuyHair", &LogEventBuyHair},
        {"LogEventBuyShirt", &LogEventBuyShirt},
        {"LogEventBuyPant", &LogEventBuyPant},
        {"LogEventBuyShoes", &LogEventBuyShoes},
        {"LogEventTutorialMerge", &LogEventTutorialMerge},
        {"LogEventTutorialUseWeapon", &LogEventTutorialUseWeapon},
        {"LogEventTutorialAttack", &LogEventTutorialAttack},
        {"LogEventTutorialDefense", &LogEventTutorialDefense},
        {"LogEventTutorialWin", &LogEventTutorialWin},
        {"LogEventTutorialRevive", &LogEventTutorialRevive},
        {"LogEventTutorialLose", &LogEventTutorialLose},
        {"LogEventOpenArmory", &LogEventOpenArmory},
        {"LogEventOpenInfoLocked", &LogEventOpenInfoLocked},
        {"LogEventOpenInfoUnlocked", &LogEventOpenInfoUnlocked},
    };
    static const std::pair<const char*, WithInt> withInt[] = {
        {"LogEventRewardUltWeapon", &LogEventRewardUltWeapon},
        {"LogEventUnlockBag", &LogEventUnlockBag},
        {"LogEventUnlockForm", &LogEventUnlockForm},
        {"LogEventFightLevel", &LogEventFightLevel},
        {"LogEventWinLevel", &LogEventWinLevel},
        {"LogEventLoseLevel", &LogEventLoseLevel},
    };
    // Entries are copied out of the pairs: a lambda may not capture a structured binding.
    for (const auto& entry : plain) {
        const auto fn = entry.second;
        d.Op(entry.first, 0, [fn](AnalyticManager&, const std::vector<Json>&) {
            fn();
            return OpResult{};
        });
    }
    for (const auto& entry : withInt) {
        const auto fn = entry.second;
        d.Op(entry.first, 1, [fn](AnalyticManager&, const std::vector<Json>& args) {
            int v = 0;
            if (args.size() != 1 || !FromJson(args[0], v)) return OpResult{false, nullptr, "expects one whole number"};
            fn(v);
            return OpResult{};
        });
    }
}

std::string AnalyticManager::InitEventName() { return "Init_" + AnalyticsSdk::ProductName(); }

void AnalyticManager::Start() {
    SdkServices& services = SdkServices::Get();
    AnalyticsSdk* sdk = &services.Analytics();
    MainThreadDispatcher* dispatcher = &services.Dispatcher();
    // Runs on the SDK's task thread: only the thread-safe SDK calls, the atomic slot and the
    // dispatcher are touched there. The SDK joins its threads before the dispatcher goes.
    sdk->CheckAndFixDependenciesAsync([slot = app, sdk, dispatcher](DependencyStatus status) {
        if (status == DependencyStatus::Available) {
            slot->store(sdk->DefaultApp());
            SendInit(*sdk);
            return;
        }
        // The engine's log is main-thread only, so the error line is handed over.
        const std::string line = fmt::format("Could not resolve all analytics SDK dependencies: {}", ToString(status));
        dispatcher->Enqueue([line] { Debug::LogError(line); });
    });
}

void AnalyticManager::LogEventInitAnalytics() {
    if (AnalyticsSdk* sdk = Sdk()) SendInit(*sdk);
}

void AnalyticManager::LogEventAdsOpen() {
    // An app-open event is best effort: whatever the SDK raises, the resume goes on.
    try {
        Send("open_ads");
    } catch (...) {}
}
void AnalyticManager::LogEventAdsInter() { Send("inter_ads"); }
void AnalyticManager::LogEventAdsInterSuccess() { Send("inter_ads_success"); }
void AnalyticManager::LogEventAdsReward() { Send("reward_ads"); }
void AnalyticManager::LogEventAdsRewardSuccess() { Send("reward_ads_success"); }
void AnalyticManager::LogEventAdsAddMoneyResult() { Send("ads_add_money_result"); }
void AnalyticManager::LogEventRewardMoney() { Send("reward_money"); }
void AnalyticManager::LogEventRewardAutoTap() { Send("reward_auto_tap"); }
void AnalyticManager::LogEventRewardUltWeapon(int levelId) { Send("reward_ult_weapon", "level_id", levelId); }
void AnalyticManager::LogEventRewardUpgradeAttack() { Send("reward_upgrade_attack"); }
void AnalyticManager::LogEventRewardUpgradeHp() { Send("reward_upgrade_hp"); }
void AnalyticManager::LogEventRewardUpgradeIncome() { Send("reward_upgrade_income"); }
void AnalyticManager::LogEventRewardX2Win() { Send("reward_x2_win"); }
void AnalyticManager::LogEventRewardX2Lose() { Send("reward_x2_lose"); }
void AnalyticManager::LogEventRewardRevive() { Send("reward_revive"); }
void AnalyticManager::LogEventRewardSkin() { Send("reward_skin"); }
void AnalyticManager::LogEventUpgradeHealth() { Send("upgrade_health"); }
void AnalyticManager::LogEventUpgradeAttack() { Send("upgrade_attack"); }
void AnalyticManager::LogEventUpgradeIncome() { Send("upgrade_income"); }
void AnalyticManager::LogEventUnlockBag(int bag) { Send("unlock_bag", "bag_id", bag); }
void AnalyticManager::LogEventUnlockForm(int form) { Send("unlock_form", "form_id", form); }
void AnalyticManager::LogEventFightLevel(int level) { Send("fight_level", "level", level); }
void AnalyticManager::LogEventWinLevel(int level) { Send("win_level", "level", level); }
void AnalyticManager::LogEventLoseLevel(int level) { Send("lose_level", "level", level); }
void AnalyticManager::LogEventOpenShop() { Send("open_shop"); }
void AnalyticManager::LogEventBuyHair() { Send("buy_hair"); }
void AnalyticManager::LogEventBuyShirt() { Send("buy_shirt"); }
void AnalyticManager::LogEventBuyPant() { Send("buy_pant"); }
void AnalyticManager::LogEventBuyShoes() { Send("buy_shoes"); }
void AnalyticManager::LogEventTutorialMerge() { Send("tutorial_merge"); }
void AnalyticManager::LogEventTutorialUseWeapon() { Send("tutorial_use_weapon"); }
void AnalyticManager::LogEventTutorialAttack() { Send("tutorial_attack"); }
void AnalyticManager::LogEventTutorialDefense() { Send("tutorial_defense"); }
void AnalyticManager::LogEventTutorialWin() { Send("tutorial_win"); }
void AnalyticManager::LogEventTutorialRevive() { Send("tutorial_revive"); }
void AnalyticManager::LogEventTutorialLose() { Send("tutorial_lose"); }
void AnalyticManager::LogEventOpenArmory() { Send("open_armory"); }
void AnalyticManager::LogEventOpenInfoLocked() { Send("open_info_locked"); }
void AnalyticManager::LogEventOpenInfoUnlocked() { Send("open_info_unlocked"); }

}  // namespace rf
