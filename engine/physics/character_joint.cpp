// CharacterJoint: description and registration with the physics system.
#include "engine/physics/character_joint.h"

#include "engine/core/scene_object.h"
#include "engine/physics/physics_system.h"

namespace rf {

RF_COMPONENT_IMPL(CharacterJoint)

void CharacterJoint::Describe(Description<CharacterJoint>& d) {
    d.Passive();
    d.Ref("connectedBody", &CharacterJoint::connectedBody);
}

CharacterJoint::CharacterJoint(const CharacterJoint& other) : Component(other), connectedBody(other.connectedBody) {}

CharacterJoint::~CharacterJoint() {
    if (!Engine::HasCurrent()) return;
    if (auto* sys = Engine::Current().FindSystem<PhysicsSystem>()) sys->Remove(*this);
}

void CharacterJoint::OnEnable() {
    restLength_ = -1;
    Engine::Current().GetSystem<PhysicsSystem>().Add(*this);
}

void CharacterJoint::OnDisable() {
    if (auto* sys = Engine::Current().FindSystem<PhysicsSystem>()) sys->Remove(*this);
}

}  // namespace rf
