// PlayerFullPower: the gym boxer's full-power combo, driven by PlayerFullPowerState.
// The operations are filled in with the gym's training.
#pragma once

#include "engine/core/component.h"

namespace rf {

class PlayerFullPower : public Component {
    RF_COMPONENT(PlayerFullPower)
public:
    static void Describe(Description<PlayerFullPower>& d);

    void PowerMove();
};

}  // namespace rf
