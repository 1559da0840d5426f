// PlayerBoxing: the gym boxer's boxing behaviour: taps on the bag, the power bar, body form and bag model.
// Driven by PlayerBoxingState; the operations are filled in with the gym's training.
#pragma once

#include "engine/core/component.h"

namespace rf {

class PlayerBoxing : public Component {
    RF_COMPONENT(PlayerBoxing)
public:
    static void Describe(Description<PlayerBoxing>& d);

    bool firstSetup = false;  // false until the first entry into the boxing state has set up boxer and bag

    void SetupPlayer();
    void SetupPunchingBag();
    void PowerBarDropRate();
    void PowerfullLoad();
    void UpdateForm();
    void UpdateBag();
    /// Every entry into the boxing state starts with an empty power bar (the HUD's bar).
    void EmptyPowerBar();
};

}  // namespace rf
