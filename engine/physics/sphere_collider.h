// SphereCollider: a sphere of `radius` around `center`. Under a non-uniform scale it stays a
// sphere whose radius grows with the largest scale axis.
#pragma once

#include "engine/physics/collider.h"

namespace rf {

class SphereCollider : public Collider {
    RF_COMPONENT(SphereCollider)
public:
    static void Describe(Description<SphereCollider>& d);

    float radius = 0.5f;

    WorldShape ComputeWorldShape() const override;
};

}  // namespace rf
