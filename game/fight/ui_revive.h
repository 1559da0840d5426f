// UIRevive: the revive panel. Each time it shows, a 6 s countdown runs: the ring drains and the
// label counts "5s" to "0s"; when the ring is empty the lose panel takes its place. A completed
// rewarded ad brings the boxer back at full health into the same fight. While the ad is out the
// countdown holds, so an ad that ends after the ring would have run out still revives cleanly.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class Image;
class Text;

class UIRevive : public Component {
    RF_COMPONENT(UIRevive)
public:
    static void Describe(Description<UIRevive>& d);

    static constexpr float kCountdownSeconds = 6.0f;
    static constexpr float kReviveDelay = 0.3f;

    Ref<SceneObject> player;
    Ref<Image> reviveTimer;
    Ref<Text> txtTimer;
    bool startCount = false;
    Ref<SceneObject> uiLose;

    void OnEnable() override;
    void OnDisable() override;

    void BtnRevive();
    void DelayRevive();

    /// A rewarded revive ad is out (the countdown holds).
    bool AdPending() const { return adPending_; }

private:
    Routine CountDown(float remaining);
    void StartCountdown(float remaining);
    void HoldCountdown();
    void TimeOut();
    void SetLabel(int seconds);

    RoutineHandle countdown_;
    float remaining_ = kCountdownSeconds;
    bool adPending_ = false;
};

}  // namespace rf
