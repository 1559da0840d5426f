// PlayerLose: the boxer's fall and the revive offer. Driven by PlayerLoseState; filled in with the end
// of a level.
#pragma once

#include "engine/core/component.h"

namespace rf {

class PlayerLose : public Component {
    RF_COMPONENT(PlayerLose)
public:
    static void Describe(Description<PlayerLose>& d);

    void PopupLose();
};

}  // namespace rf
