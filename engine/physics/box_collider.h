// BoxCollider: a box of `size` around `center`, in the object's local space. In the world it is
// an oriented box: it turns with the object's world rotation and stretches with its scale.
#pragma once

#include "engine/physics/collider.h"

namespace rf {

class BoxCollider : public Collider {
    RF_COMPONENT(BoxCollider)
public:
    static void Describe(Description<BoxCollider>& d);

    Vector3 size{1, 1, 1};

    WorldShape ComputeWorldShape() const override;
};

}  // namespace rf
