// AnalyticManager: the one place that knows the analytics event names. Every milestone has a
// static logging function here; the rest of the game calls these and never names an event.
// The scene component of the same class starts the analytics SDK when the game starts.
//
// - Each function sends exactly one event at once; nothing is queued, batched or counted.
// - Events logged before the SDK's start-up check answers (or after it failed) still go out.
// - Without a running engine (no SDK services) a call logs nothing and returns.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace rf {

struct AnalyticsApp;

class AnalyticManager : public Component {
    RF_COMPONENT(AnalyticManager)
public:
    static void Describe(Description<AnalyticManager>& d);

    AnalyticManager();
    /// A copy waits for its own start-up check: it never shares the original's handle.
    AnalyticManager(const AnalyticManager& other);

    /// The SDK's application handle once the start-up check said it is usable, else null.
    AnalyticsApp* App() const { return app->load(); }
    /// "Init_" followed by the SDK's product name.
    static std::string InitEventName();

    void Start() override;

    static void LogEventInitAnalytics();
    static void LogEventAdsOpen();
    static void LogEventAdsInter();
    static void LogEventAdsInterSuccess();
    static void LogEventAdsReward();
    static void LogEventAdsRewardSuccess();
    static void LogEventAdsAddMoneyResult();
    static void LogEventRewardMoney();
    static void LogEventRewardAutoTap();
    static void LogEventRewardUltWeapon(int levelId);
    static void LogEventRewardUpgradeAttack();
    static void LogEventRewardUpgradeHp();
    static void LogEventRewardUpgradeIncome();
    static void LogEventRewardX2Win();
    static void LogEventRewardX2Lose();
    static void LogEventRewardRevive();
    static void LogEventRewardSkin();
    static void LogEventUpgradeHealth();
    static void LogEventUpgradeAttack();
    static void LogEventUpgradeIncome();
    static void LogEventUnlockBag(int bag);
    static void LogEventUnlockForm(int form);
    static void LogEventFightLevel(int level);
    static void LogEventWinLevel(int level);
    static void LogEventLoseLevel(int level);
    static void LogEventOpenShop();
    static void LogEventBuyHair();
    static void LogEventBuyShirt();
    static void LogEventBuyPant();
    static void LogEventBuyShoes();
    static void LogEventTutorialMerge();
    static void LogEventTutorialUseWeapon();
    static void LogEventTutorialAttack();
    static void LogEventTutorialDefense();
    static void LogEventTutorialWin();
    static void LogEventTutorialRevive();
    static void LogEventTutorialLose();
    static void LogEventOpenArmory();
    static void LogEventOpenInfoLocked();
    static void LogEventOpenInfoUnlocked();

private:
    // The check answers on the SDK's task thread, so the handle lives in a slot that thread
    // can write safely and that outlives this component if it goes first.
    std::shared_ptr<std::atomic<AnalyticsApp*>> app;
};

}  // namespace rf
