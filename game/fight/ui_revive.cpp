// UIRevive: the revive countdown, the revive ad and the way to the lose panel.
#include "game/fight/ui_revive.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/messages.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/core/player_pref_save.h"
#include "game/fight/level_reward.h"
#include "game/services/ad_manager.h"
#include "game/services/analytic_manager.h"

namespace rf {

RF_COMPONENT_IMPL(UIRevive)

void UIRevive::Describe(Description<UIRevive>& d) {
    d.Ref("player", &UIRevive::player);
    d.Ref("reviveTimer", &UIRevive::reviveTimer);
    d.Ref("txtTimer", &UIRevive::txtTimer);
    d.Field("startCount", &UIRevive::startCount);
    d.Ref("uiLose", &UIRevive::uiLose);
    // The countdown runs on the ring's fill and ends the offer when it empties; the scene, not the
    // panel's own file, names the boxer and the lose panel.
    d.NeedsRef("reviveTimer");
    d.Field("adPending", &UIRevive::AdPending);
    d.Op("BtnRevive", &UIRevive::BtnRevive);
    d.Op("DelayRevive", &UIRevive::DelayRevive);
}

void UIRevive::OnEnable() {
    startCount = false;
    adPending_ = false;
    StartCountdown(kCountdownSeconds);
}

void UIRevive::OnDisable() {
    // Hiding the object has already ended the routine; the ring waits full for the next showing.
    countdown_ = {};
    if (Image* ring = reviveTimer.Get()) {
        Tween::Kill(ring);
        ring->SetFillAmount(1);
    }
}

void UIRevive::SetLabel(int seconds) {
    if (Text* t = txtTimer.Get()) t->text = TrFormat("{0}s", seconds);
}

// The label shows the whole seconds left before the last one: "5s" with 6 s to go, "0s" in the
// final second. `remaining` is what is left of the 6 s.
void UIRevive::StartCountdown(float remaining) {
    remaining_ = remaining;
    if (Image* ring = reviveTimer.Get()) {
        if (remaining >= kCountdownSeconds) ring->SetFillAmount(1);
        Ref<UIRevive> self(this);
        Tween::Fill(ring, 0.0f, remaining).SetEase(Ease::Linear).OnComplete([self] {
            if (UIRevive* panel = self.Get()) panel->TimeOut();
        });
        startCount = true;
    }
    countdown_ = StartCoroutine(CountDown(remaining));
}

Routine UIRevive::CountDown(float remaining) {
    int shown = static_cast<int>(std::ceil(remaining)) - 1;
    float untilNext = remaining - static_cast<float>(shown);
    for (; shown >= 0; --shown) {
        SetLabel(shown);
        co_await Seconds{untilNext};
        remaining_ = static_cast<float>(shown);
        untilNext = 1;
    }
}

void UIRevive::HoldCountdown() {
    if (countdown_) StopCoroutine(countdown_);
    countdown_ = {};
    if (Image* ring = reviveTimer.Get()) {
        Tween::Kill(ring);
        remaining_ = ring->FillAmount() * kCountdownSeconds;
    }
}

void UIRevive::TimeOut() {
    gameObject()->SetActive(false);
    if (SceneObject* lose = uiLose.Get()) lose->SetActive(true);
}

void UIRevive::BtnRevive() {
    if (adPending_) return;
    AdManager* ads = AdManager::Instance.Get();
    if (!ads) {
        fight::NotifyAdFailed();
        return;
    }
    adPending_ = true;
    HoldCountdown();
    Ref<UIRevive> self(this);
    ads->ShowReward(
        [self] {
            UIRevive* panel = self.Get();
            if (!panel) return;
            if (PlayerPrefSave::TutorialShow() == 0) AnalyticManager::LogEventTutorialRevive();
            panel->Invoke("DelayRevive", kReviveDelay);
            AnalyticManager::LogEventRewardRevive();
        },
        [self] {
            fight::NotifyAdFailed();
            UIRevive* panel = self.Get();
            if (!panel || !panel->gameObject()->ActiveInHierarchy()) return;
            panel->adPending_ = false;
            panel->StartCountdown(panel->remaining_ > 0 ? panel->remaining_ : 0.0f);
        },
        "UI Revive");
}

void UIRevive::DelayRevive() {
    if (SceneObject* p = player.Get()) p->SetActive(true);
    EventDispatcherExtension::PostEvent(this, EventID::Revive);
    EventDispatcherExtension::PostEvent(this, EventID::ChangeToFightState);
    gameObject()->SetActive(false);
}

}  // namespace rf
