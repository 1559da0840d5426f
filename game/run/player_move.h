// PlayerMove: the run along the road: scrolling, spawning encounters, stopping at one. Driven by
// PlayerMoveState; the operations are filled in with the run phase.
#pragma once

#include "engine/core/component.h"

namespace rf {

class Collider;

class PlayerMove : public Component {
    RF_COMPONENT(PlayerMove)
public:
    static void Describe(Description<PlayerMove>& d);

    void SpawnerTimer();
    void MergeItemUpdate();
    void KeepMovingForward();
    void Encounter(Collider& other);
};

}  // namespace rf
