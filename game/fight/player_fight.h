// PlayerFight: the run-and-fight boxer while fighting. Driven by PlayerFightState; the operations are
// filled in with the player fighter.
#pragma once

#include "engine/core/component.h"

namespace rf {

class PlayerFight : public Component {
    RF_COMPONENT(PlayerFight)
public:
    static void Describe(Description<PlayerFight>& d);

    void GetAnimator();
    void Distancing();
};

}  // namespace rf
