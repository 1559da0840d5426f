// PlayerWin: the boxer's win at the end of a level. Driven by PlayerWinState; filled in with the
// end of a level.
#pragma once

#include "engine/core/component.h"

namespace rf {

class PlayerWin : public Component {
    RF_COMPONENT(PlayerWin)
public:
    static void Describe(Description<PlayerWin>& d);

    void PopupWin();
};

}  // namespace rf
