// CharacterJoint: ties its object's rigid body to `connectedBody` at the distance the two had
// when the joint first acted, so a ragdoll's limbs fall together instead of apart.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/rigidbody.h"

namespace rf {

class CharacterJoint : public Component {
    RF_COMPONENT(CharacterJoint)
public:
    static void Describe(Description<CharacterJoint>& d);
    CharacterJoint() = default;
    CharacterJoint(const CharacterJoint& other);
    ~CharacterJoint() override;

    Ref<Rigidbody> connectedBody;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    int physicsIndex_ = -1;
    float restLength_ = -1;  // measured on the first solve after enabling
};

}  // namespace rf
