// PlayerFullPower: the gym boxer's big combo. Entering the FullPower state plays the combo
// clip; the clip's end posts BackToNormal, and half a second later the boxer returns to his
// punch loop and the Boxing state.
#pragma once

#include "engine/core/component.h"
#include "game/core/event_callback.h"

namespace rf {

class PlayerBoxing;
class PlayerStateManager;

class PlayerFullPower : public Component {
    RF_COMPONENT(PlayerFullPower)
public:
    static void Describe(Description<PlayerFullPower>& d);

    Ref<PlayerStateManager> state;
    Ref<PlayerBoxing> playerBoxing;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void PowerMove();
    /// Handler of EventID::BackToNormal.
    void BackToNormal(const EventParam& payload);
    /// Called by name ("FinishCombo") after BackToNormal.
    void FinishCombo();
};

}  // namespace rf
