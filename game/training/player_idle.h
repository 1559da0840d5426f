// PlayerIdle: the behaviour of the gym boxer's Idle state. Nothing enters that state, so it
// has nothing to do; it exists so the machine's three states each have their component.
#pragma once

#include "engine/core/component.h"

namespace rf {

class PlayerIdle : public Component {
    RF_COMPONENT(PlayerIdle)
public:
    static void Describe(Description<PlayerIdle>& d);
};

}  // namespace rf
