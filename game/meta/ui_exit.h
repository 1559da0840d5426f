// UIExit: the exit button's handler.
#pragma once

#include "engine/core/component.h"

namespace rf {

// - Nothing needs saving first: every change of progress is already in the store, and the
//   front-end syncs the store as it shuts down.
class UIExit : public Component {
    RF_COMPONENT(UIExit)
public:
    static void Describe(Description<UIExit>& d);

    void ExitGame();
};

}  // namespace rf
