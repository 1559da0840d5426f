// Rigidbody: description, forces and registration with the physics system.
#include "engine/physics/rigidbody.h"

#include "engine/core/scene_object.h"
#include "engine/physics/physics_system.h"

namespace rf {

RF_COMPONENT_IMPL(Rigidbody)

void Rigidbody::Describe(Description<Rigidbody>& d) {
    d.Passive();
    d.Field("isKinematic", &Rigidbody::isKinematic);
    d.Field("useGravity", &Rigidbody::useGravity);
    d.Field("mass", &Rigidbody::mass);
    d.Field("drag", &Rigidbody::drag);
    d.Field("velocity", &Rigidbody::velocity);
}

Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      isKinematic(other.isKinematic),
      useGravity(other.useGravity),
      mass(other.mass),
      drag(other.drag),
      velocity(other.velocity) {}

Rigidbody::~Rigidbody() {
    if (!Engine::HasCurrent()) return;
    if (auto* sys = Engine::Current().FindSystem<PhysicsSystem>()) sys->Remove(*this);
}

void Rigidbody::AddForce(Vector3 force) { pendingForce_ += force; }

void Rigidbody::AddImpulse(Vector3 impulse) { velocity += impulse / (mass > 0 ? mass : 1.0f); }

void Rigidbody::OnEnable() { Engine::Current().GetSystem<PhysicsSystem>().Add(*this); }

void Rigidbody::OnDisable() {
    if (auto* sys = Engine::Current().FindSystem<PhysicsSystem>()) sys->Remove(*this);
}

}  // namespace rf
